// Reading the pixels of a window's client area.
#include "tests/e2e/robot/robot.h"

#ifndef PW_CLIENTONLY
// Defined as 1 when the headers lack it, so that PrintWindow draws only the client area and its
// pixels start at the same client (0, 0) as the BitBlt copy.
#define PW_CLIENTONLY 1
#endif

unsigned RobotPixels::pixel(int x, int y) const {
    // Outside the captured area the result is 0, the same value as a black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    // Rows lie top first, 4 bytes per pixel: with width 10, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92, whose bytes are blue, green, red.
    const unsigned char *p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
    return (static_cast<unsigned>(p[2]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[0];
}

bool robot_capture(HWND hwnd, RobotPixels *out) {
    *out = RobotPixels{};
    RECT rc;
    if (!GetClientRect(hwnd, &rc) || rc.right <= 0 || rc.bottom <= 0) {
        return false;
    }
    int w = rc.right;
    int h = rc.bottom;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, which is the row order pixel() reads.
    bi.bmiHeader.biHeight = -h; // rows top first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!mem || !dib) {
        if (dib) {
            DeleteObject(dib);
        }
        if (mem) {
            DeleteDC(mem);
        }
        return false;
    }
    HGDIOBJ old = SelectObject(mem, dib);
    bool ok = false;
    if (HDC src = GetDC(hwnd)) {
        ok = BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY) != 0;
        ReleaseDC(hwnd, src);
    }
    if (!ok) {
        ok = PrintWindow(hwnd, mem, PW_CLIENTONLY) != 0;
    }
    // GDI may batch drawing into the DIB section, so it is flushed before its bits are copied out.
    GdiFlush();
    if (ok) {
        out->width = w;
        out->height = h;
        const unsigned char *b = static_cast<const unsigned char *>(bits);
        out->bgra.assign(b, b + static_cast<size_t>(w) * h * 4);
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    return ok;
}
