// dib_load on the framework's own file reading and tracked blocks, with
// files written by ImageMagick (tests/fixtures/bmp), then drawn.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include "framework/globals.h"
#include "framework/memblock.h"
#include "image/dib.h"

namespace {

// The fixture folder as Wine names it (drive Z: is the Unix root).
std::string fixture_path(const char *name) {
    // VS_BMP_FIXTURES is joined with forward slashes, and each one is turned into a backslash
    // below.
    std::string path = std::string("Z:") + VS_BMP_FIXTURES + "/" + name;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Reads byte by byte; a file that cannot be opened gives an empty vector, which then fails the
// size assertion.
std::vector<unsigned char> read_whole(const std::string &path) {
    std::vector<unsigned char> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    fclose(f);
    return bytes;
}

// Walks all of mem_check_table and returns, in table order, the labels of slots that still hold a
// block.
std::vector<std::string> tracked_labels() {
    std::vector<std::string> labels;
    for (uint32_t i = 0; i < mem_check_capacity; ++i)
        if (mem_check_table[i].block)
            labels.push_back(mem_check_table[i].label);
    return labels;
}

class DibLoadWin32 : public ::testing::Test {
  protected:
    // Tracking is switched on so dib_load's allocations enter mem_check_table. The error flag is
    // cleared so later checks see only this test's errors.
    void SetUp() override {
        mem_startup();
        g_app.mem_error_raised = 0;
        g_app.mem_tracking = 1;
        mem_lock_init();
    }
    // Tracking is switched off so allocations outside these tests are not recorded.
    void TearDown() override { g_app.mem_tracking = 0; }
};

} // namespace

TEST_F(DibLoadWin32, TrackedBlocksCarryTheImageLabels) {
    DibImage image;
    dib_clear(&image);
    // The label passed here becomes the prefix of each tracked block's label.
    dib_load(&image, fixture_path("rose8_37x5.bmp").c_str(), "VeltaneStartBMP", -1, -1);
    ASSERT_NE(image.pixels.data, nullptr);
    EXPECT_EQ(tracked_labels(),
              (std::vector<std::string>{"VeltaneStartBMP_HEADER", "VeltaneStartBMP_IMAGE",
                                        "VeltaneStartBMP_IMAGE"}));
    // The header block is exactly pixel_offset bytes long, the file's bytes before the pixel data.
    EXPECT_EQ(GlobalSize(image.header.handle), image.pixel_offset);
    // The pixels take 4 bytes each even for the 8-bit file: 37 × 5 × 4 = 740 bytes.
    EXPECT_EQ(GlobalSize(image.pixels.handle), 37u * 5 * 4);
    // Releasing must free every tracked block, leaving the table empty.
    dib_release(&image);
    EXPECT_TRUE(tracked_labels().empty());
    EXPECT_EQ(g_app.mem_error_raised, 0);

    // With no label, the blocks carry the "BMP" prefix, and the 24-bit file gets one image block,
    // not two.
    dib_load(&image, fixture_path("rose24_5x3.bmp").c_str(), nullptr, -1, -1);
    EXPECT_EQ(tracked_labels(), (std::vector<std::string>{"BMP_HEADER", "BMP_IMAGE"}));
    dib_release(&image);
    EXPECT_TRUE(tracked_labels().empty());
    EXPECT_EQ(g_app.mem_error_raised, 0);
}

TEST_F(DibLoadWin32, AMissingFileLeavesTheImageEmpty) {
    DibImage image;
    dib_clear(&image);
    dib_load(&image, fixture_path("no_such_file.bmp").c_str(), "X", -1, -1);
    EXPECT_EQ(image.header.handle, nullptr);
    EXPECT_EQ(image.pixels.handle, nullptr);
    // A failed load leaves pixel_offset at zero and tracks no block.
    EXPECT_EQ(image.pixel_offset, 0u);
    EXPECT_TRUE(tracked_labels().empty());
}

TEST_F(DibLoadWin32, LoadedFixturesDrawAsImageMagickDecodesThem) {
    const char *names[] = {"rose4_13x7", "rose8_259x3", "rose24_6x258"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        DibImage image;
        dib_clear(&image);
        dib_load(&image, fixture_path((std::string(name) + ".bmp").c_str()).c_str(), name, -1, -1);
        std::vector<unsigned char> rgba =
            read_whole(fixture_path((std::string(name) + ".rgba").c_str()));
        ASSERT_NE(image.pixels.data, nullptr);
        // Each pixel of the reference file takes four bytes, in R, G, B, A order.
        ASSERT_EQ(rgba.size(), size_t(image.width) * image.height * 4);

        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = image.width;
        // A negative height makes the rows run top first, in the same order as the reference file.
        info.bmiHeader.biHeight = -image.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HDC dc = CreateCompatibleDC(nullptr);
        void *bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_EQ(dib_draw(&image, dc, 0, 0, image.width, image.height, 0, 0), image.height);
        GdiFlush();
        const unsigned char *drawn = static_cast<const unsigned char *>(bits);
        int bad = 0;
        // A 32-bit DIB stores B, G, R, so bytes 0 and 2 are swapped in the comparison, and alpha
        // is ignored.
        for (size_t i = 0; i < rgba.size(); i += 4)
            bad +=
                drawn[i] != rgba[i + 2] || drawn[i + 1] != rgba[i + 1] || drawn[i + 2] != rgba[i];
        EXPECT_EQ(bad, 0);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        dib_release(&image);
    }
    // After every release, no tracked block may remain from any of the three loads.
    EXPECT_TRUE(tracked_labels().empty());
}
