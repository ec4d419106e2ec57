/*
 * Draws an image's 32-bit copy onto a device context. A top-down info header is built for the
 * copy, and dib_plan_draw picks the GDI call and the destination size. The pixels then go
 * unchanged to SetDIBitsToDevice or StretchDIBits. Returns that call's result, or 0 when there are
 * no pixels or no call is planned.
 */
#include <windows.h>
#include <cstddef>
#include "image/dib.h"

// These checks let a DibInfoHeader be passed where GDI expects a BITMAPINFO; at 32 bits with no
// compression, no colour table has to follow it.
static_assert(sizeof(DibInfoHeader) == sizeof(BITMAPINFOHEADER), "info header size");
static_assert(offsetof(DibInfoHeader, bit_count) == offsetof(BITMAPINFOHEADER, biBitCount),
              "info header layout");
static_assert(offsetof(DibInfoHeader, clr_important) == offsetof(BITMAPINFOHEADER, biClrImportant),
              "info header layout");

int32_t dib_draw(const DibImage *image, void *hdc, int x, int y, int width, int height,
                 int enlarge_mode, int reduce_mode) {
    if (!image->pixels.data)
        return 0;
    DibInfoHeader header;
    dib_make_info_header(&header, image->width, image->height);
    const BITMAPINFO *info = reinterpret_cast<const BITMAPINFO *>(&header);
    HDC dc = static_cast<HDC>(hdc);
    DibDrawPlan plan =
        dib_plan_draw(image->width, image->height, width, height, enlarge_mode, reduce_mode);
    switch (plan.call) {
    case DIB_CALL_SET:
        // The source origin is 0,0 and the size is plan.width x plan.height, so an area smaller
        // than the image shows part of it at its own scale, cut to the area.
        return SetDIBitsToDevice(dc, x, y, plan.width, plan.height, 0, 0, 0, image->height,
                                 image->pixels.data, info, DIB_RGB_COLORS);
    case DIB_CALL_STRETCH:
        return StretchDIBits(dc, x, y, plan.width, plan.height, 0, 0, image->width, image->height,
                             image->pixels.data, info, DIB_RGB_COLORS, SRCCOPY);
    default:
        return 0;
    }
}
