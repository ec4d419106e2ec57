// dib_draw into a memory device context, read back pixel by pixel.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "image/dib.h"

namespace {

const uint32_t BACKGROUND = 0x00123456;
const int CANVAS = 400;

// A 400 x 400 32-bit canvas whose rows run top first, filled with BACKGROUND.
class Canvas {
  public:
    Canvas() {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = CANVAS;
        info.bmiHeader.biHeight = -CANVAS;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        void *bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t *>(bits);
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < CANVAS * CANVAS; ++i)
            pixels[i] = BACKGROUND;
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t at(int x, int y) {
        GdiFlush();
        return pixels[y * CANVAS + x] & 0xFFFFFF;
    }
    // Pixels inside the rectangle that differ from expect(x, y), and pixels
    // outside it that lost the background.
    template <class F> int mismatches(int left, int top, int width, int height, F expect) {
        int bad = 0;
        for (int y = 0; y < CANVAS; ++y)
            for (int x = 0; x < CANVAS; ++x) {
                bool inside = x >= left && x < left + width && y >= top && y < top + height;
                uint32_t want = inside ? expect(x - left, y - top) & 0xFFFFFF : BACKGROUND;
                bad += at(x, y) != want;
            }
        return bad;
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    uint32_t *pixels;
};

// An image whose every pixel names its position, or of one colour.
struct TestImage {
    TestImage(int width, int height, uint32_t solid = 0) : storage(size_t(width) * height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                storage[size_t(y) * width + x] = solid ? solid : pattern(x, y);
        dib_clear(&image);
        image.width = width;
        image.height = height;
        image.pixels.handle = storage.data();
        image.pixels.data = reinterpret_cast<unsigned char *>(storage.data());
    }
    static uint32_t pattern(int x, int y) { return 0x800000 | (y & 0xFF) << 8 | (x & 0xFF); }
    std::vector<uint32_t> storage;
    DibImage image;
};

const uint32_t RED = 0x00FF0000;

} // namespace

TEST(DibDraw, AnEmptyImageDrawsNothing) {
    Canvas canvas;
    DibImage empty;
    dib_clear(&empty);
    EXPECT_EQ(dib_draw(&empty, canvas.dc, 0, 0, 256, 256, 1, 1), 0);
    EXPECT_EQ(canvas.mismatches(0, 0, 0, 0, TestImage::pattern), 0);
}

TEST(DibDraw, OwnSizeAtTheCornerLeavesTheRestOfTheArea) {
    struct Case {
        int iw, ih, enlarge;
    } cases[] = {{200, 100, 0}, {256, 256, 1}, {256, 256, 2}, {1, 1, 0}, {37, 5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " mode " << c.enlarge);
        Canvas canvas;
        TestImage picture(c.iw, c.ih);
        EXPECT_EQ(dib_draw(&picture.image, canvas.dc, 72, 8, 256, 256, c.enlarge, 0), c.ih);
        EXPECT_EQ(canvas.mismatches(72, 8, c.iw, c.ih, TestImage::pattern), 0);
    }
}

TEST(DibDraw, StretchAndFitFillOnlyTheDrawnRectangle) {
    struct Case {
        int iw, ih, w, h, enlarge, reduce;
        int drawn_w, drawn_h;
    } cases[] = {
        {100, 50, 300, 300, 2, 0, 300, 150},  {50, 100, 300, 300, 2, 0, 150, 300},
        {100, 100, 200, 200, 2, 0, 200, 200}, {300, 200, 256, 256, 0, 2, 256, 170},
        {200, 100, 256, 256, 1, 0, 256, 256}, {200, 100, 256, 256, 9, 0, 256, 256},
        {300, 200, 256, 256, 0, 1, 256, 256}, {300, 100, 256, 256, 2, 2, 256, 85},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " in " << c.w << "x" << c.h);
        Canvas canvas;
        TestImage picture(c.iw, c.ih, RED);
        EXPECT_NE(dib_draw(&picture.image, canvas.dc, 20, 30, c.w, c.h, c.enlarge, c.reduce), 0);
        EXPECT_EQ(canvas.mismatches(20, 30, c.drawn_w, c.drawn_h, [](int, int) { return RED; }), 0);
    }
}

TEST(DibDraw, StretchDoublesEachPixel) {
    Canvas canvas;
    TestImage picture(2, 2);
    EXPECT_NE(dib_draw(&picture.image, canvas.dc, 5, 6, 4, 4, 1, 1), 0);
    EXPECT_EQ(canvas.mismatches(5, 6, 4, 4,
                                [](int x, int y) { return TestImage::pattern(x / 2, y / 2); }),
              0);
}

TEST(DibDraw, ALargerImageAtOwnScaleGoesThroughTheLiteralSetDIBitsToDevice) {
    // reduce_mode 0 passes the area's size and the image's scan-line count to
    // SetDIBitsToDevice. Its source rectangle counts rows from the image's
    // bottom, so under Wine the area shows the image's left columns and its
    // bottom rows, and when the area is higher than the image, the image
    // sits at the area's bottom edge with the rows above left untouched.
    struct Case {
        int iw, ih, w, h;
        int enlarge;
    } cases[] = {
        {300, 200, 256, 256, 0}, // drawn at y + 56
        {300, 100, 256, 256, 2}, // narrower area, higher than the image: y + 156
        {100, 300, 256, 256, 0}, // lower area: image rows 44..299 at y
        {300, 300, 256, 256, 0}, // rows 44..299, columns 0..255
        {257, 256, 256, 256, 0}, // one column cut, nothing shifted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " in " << c.w << "x" << c.h);
        Canvas canvas;
        TestImage picture(c.iw, c.ih);
        const int x = 10, y = 20;
        EXPECT_EQ(dib_draw(&picture.image, canvas.dc, x, y, c.w, c.h, c.enlarge, 0), c.ih);
        int below = c.h > c.ih ? c.h - c.ih : 0;   // rows of the area left above the image
        int skipped = c.ih > c.h ? c.ih - c.h : 0; // image rows above the area
        int drawn_w = c.w < c.iw ? c.w : c.iw, drawn_h = c.h < c.ih ? c.h : c.ih;
        EXPECT_EQ(
            canvas.mismatches(x, y + below, drawn_w, drawn_h,
                              [&](int dx, int dy) { return TestImage::pattern(dx, dy + skipped); }),
            0);
    }
}
