// Bitmap files read into a 32-bit top-down image, and drawn.
#pragma once
#include <cstdint>
#include "framework/memblock.h"

struct DibImage {
    uint32_t pixel_offset;
    MemBlock header;
    int32_t index_width;
    int32_t index_height;
    MemBlock index_image;
    int32_t width;
    int32_t height;
    MemBlock pixels;
    int32_t bit_depth;
};

DibImage *dib_clear(DibImage *image);
DibImage *dib_release(DibImage *image);
void dib_load(DibImage *image, const char *file_name, const char *label, int slot, int folder);
// hdc is an HDC, kept opaque so that the core header needs no <windows.h>.
int32_t dib_draw(const DibImage *image, void *hdc, int x, int y, int width, int height,
                 int enlarge_mode, int reduce_mode);
