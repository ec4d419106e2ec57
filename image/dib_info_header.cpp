/*
 * Fills a header in the BITMAPINFOHEADER shape that describes the 32-bit top-down copies dib_draw
 * hands to GDI.
 */
#include "image/dib.h"

DibInfoHeader *dib_make_info_header(DibInfoHeader *header, int32_t width, int32_t height) {
    *header = DibInfoHeader();
    header->size = sizeof(DibInfoHeader);
    header->width = width;
    header->height = -height; // rows run top first
    header->planes = 1;
    header->bit_count = 32;
    header->compression = 0;
    // Example: 640 x 480 gives 1,228,800 bytes.
    header->size_image = uint32_t(uint64_t(uint32_t(width)) * uint32_t(height) * 4);
    return header;
}
