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

// Labels of the blocks: "<label>_HEADER" and "<label>_IMAGE", composed into
// DIB_LABEL_SIZE bytes; a label too long for that (or none) gives the
// unlabelled names below.
enum { DIB_LABEL_SIZE = 260 };
#define DIB_DEFAULT_HEADER_LABEL "BMP_HEADER"
#define DIB_DEFAULT_IMAGE_LABEL "BMP_IMAGE"

// Limits of what is converted: each side, and width x height in pixels, so
// that the 32-bit copy stays far below 4 GiB.
enum : uint32_t { DIB_MAX_SIDE = 1u << 24, DIB_MAX_PIXELS = 1u << 26 };

DibImage *dib_clear(DibImage *image);
DibImage *dib_release(DibImage *image);
// Loads into an empty image. A file that is missing, empty, not "BM", too
// short for a 14-byte file header and a 40-byte (or larger) info header, or
// whose pixel offset lies inside those headers or past its end leaves the
// image empty. Otherwise the header copy, pixel_offset and bit_depth are set,
// and the copies are made when dib_build_* accepts the file (1, 4, 8 or 24
// bits, uncompressed, rows inside the file, sizes within the limits above;
// a negative height means rows stored top first).
void dib_load(DibImage *image, const char *file_name, const char *label, int slot, int folder);

// The copies of a file's content (file, file_size: the bytes of the whole
// file). Each sets its outputs to 0 first and leaves the block untouched when
// the file cannot be converted; the outputs stay 0 when the allocation fails.
// Index copy: 2-byte palette count n, n entries (blue, green, red, 0xFF), then
// one byte per pixel, rows top first (1- and 4-bit files: one index a pixel).
void dib_build_index_image(const unsigned char *file, uint32_t file_size, MemBlock *block,
                           int32_t *width, int32_t *height, const char *label);
// 32-bit copy: rows top first, 4 bytes a pixel (blue, green, red, fourth).
void dib_build_pixels(const unsigned char *file, uint32_t file_size, MemBlock *block,
                      int32_t *width, int32_t *height, const char *label);

// Same layout as the Win32 BITMAPINFOHEADER (checked where both are seen).
struct DibInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bit_count;
    uint32_t compression;
    uint32_t size_image;
    int32_t x_pels_per_meter;
    int32_t y_pels_per_meter;
    uint32_t clr_used;
    uint32_t clr_important;
};
// Describes width x height 32-bit pixels whose rows run top first.
DibInfoHeader *dib_make_info_header(DibInfoHeader *header, int32_t width, int32_t height);

// Which GDI call draws an image, and the size it is given.
enum { DIB_CALL_NONE = 0, DIB_CALL_SET = 1, DIB_CALL_STRETCH = 2 };
// Modes of enlarge_mode and reduce_mode.
enum { DIB_MODE_OWN_SIZE = 0, DIB_MODE_STRETCH = 1, DIB_MODE_FIT = 2 };
struct DibDrawPlan {
    int call;
    int32_t width;  // destination width (SetDIBitsToDevice: the width given)
    int32_t height; // destination height
};
// Fits image_width x image_height into *width x *height keeping the aspect
// ratio: one side of the area is kept, the other shrinks. Returns 0 (and
// changes nothing) when a side of the image is not positive.
int dib_fit(int32_t image_width, int32_t image_height, int32_t *width, int32_t *height);
// Chooses the call and its size for an image of iw x ih in a w x h area.
DibDrawPlan dib_plan_draw(int32_t iw, int32_t ih, int32_t w, int32_t h, int enlarge_mode,
                          int reduce_mode);

// hdc is an HDC, kept opaque so that the core header needs no <windows.h>.
int32_t dib_draw(const DibImage *image, void *hdc, int x, int y, int width, int height,
                 int enlarge_mode, int reduce_mode);
