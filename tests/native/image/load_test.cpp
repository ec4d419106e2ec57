// dib_load, dib_release and dib_clear over the recorded block doubles.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "image/dib.h"
#include "tests/native/image/bmp_builder.h"
#include "tests/native/image/seam_doubles.h"

namespace {

// Each test starts from a cleared image and fresh doubles; TearDown releases whatever is still
// loaded and then requires that no recorded block stays live, so every test also checks that
// dib_release returns all blocks dib_load kept.
class DibLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        seam_reset();
        dib_clear(&image);
    }
    void TearDown() override {
        dib_release(&image);
        EXPECT_EQ(seam_live_blocks(), 0);
        // A nonzero count means dib_release passed mem_free a handle that was never handed out or
        // was already released.
        EXPECT_EQ(g_seam.unknown_frees, 0);
        seam_reset();
    }
    DibImage image;
};

// Depths of 8 bits or less get a full palette of 1 << bits entries, e.g. 16 for 4 bits, all one
// colour; deeper pictures carry none.
BmpPicture picture(int bits, int width, int height) {
    BmpPicture p;
    p.bits = bits;
    p.width = width;
    p.height = height;
    if (bits <= 8)
        p.palette.assign(size_t(1) << bits, 0x123456);
    return p;
}

// memcmp also compares padding, so this holds only when dib_clear writes every byte of the struct,
// which the first test requires.
bool image_is_zero(const DibImage &im) {
    DibImage zero;
    dib_clear(&zero);
    return memcmp(&im, &zero, sizeof im) == 0;
}

} // namespace

TEST_F(DibLoad, ClearZeroesEveryFieldAndFreesNothing) {
    // The nonzero fill makes any byte dib_clear skips show up, and clear must not treat these
    // garbage handles as blocks to free.
    memset(&image, 0x5A, sizeof image);
    EXPECT_EQ(dib_clear(&image), &image);
    EXPECT_TRUE(image_is_zero(image));
    EXPECT_TRUE(g_seam.freed.empty());
}

// Each list is what dib_release frees, in order: the header copy, then two image-labelled blocks
// for the palette depths, one for 24 bits and none for 16 or 32 bits.
TEST_F(DibLoad, ReleaseFreesTheCopiesEachDepthMade) {
    struct Case {
        int bits;
        std::vector<std::string> freed; // in release order
    } cases[] = {
        {1, {"P_HEADER", "P_IMAGE", "P_IMAGE"}},
        {4, {"P_HEADER", "P_IMAGE", "P_IMAGE"}},
        {8, {"P_HEADER", "P_IMAGE", "P_IMAGE"}},
        {24, {"P_HEADER", "P_IMAGE"}},
        {16, {"P_HEADER"}},
        {32, {"P_HEADER"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        seam_reset();
        seam_put_file("pic.bmp", bmp_encode(picture(c.bits, 3, 2)));
        dib_clear(&image);
        dib_load(&image, "pic.bmp", "P", 0, -1);
        EXPECT_EQ(image.bit_depth, c.bits);
        // dib_load frees the file's own block before returning, so the live blocks are exactly
        // those release should free.
        EXPECT_EQ(seam_live_blocks(), int(c.freed.size())); // the file's block is gone
        ASSERT_EQ(g_seam.freed.size(), 1u);
        EXPECT_EQ(g_seam.freed[0], "P"); // the file, under the label itself
        g_seam.freed.clear();
        EXPECT_EQ(dib_release(&image), &image);
        EXPECT_EQ(g_seam.freed, c.freed);
        EXPECT_TRUE(image_is_zero(image));
        g_seam.freed.clear();
        // A second release finds nothing left to free.
        dib_release(&image);
        EXPECT_TRUE(g_seam.freed.empty());
    }
}

TEST_F(DibLoad, ReleaseOfAnEmptyImageFreesNothing) {
    dib_release(&image);
    EXPECT_TRUE(g_seam.freed.empty());
    EXPECT_TRUE(image_is_zero(image));
}

TEST_F(DibLoad, FillsEveryFieldFromTheFile) {
    BmpPicture p = picture(8, 5, 3);
    std::vector<unsigned char> file = bmp_encode(p);
    seam_put_file("pic.bmp", file);
    dib_load(&image, "pic.bmp", nullptr, 0, -1);
    // 54 is the 14-byte file header plus the 40-byte info header; an 8-bit palette adds 256
    // entries of 4 bytes.
    EXPECT_EQ(image.pixel_offset, 54u + 1024);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.index_width, 5);
    EXPECT_EQ(image.index_height, 3);
    ASSERT_NE(image.header.data, nullptr);
    EXPECT_EQ(memcmp(image.header.data, file.data(), image.pixel_offset), 0);
    // Attempts run in order: the file, the header copy, the index copy, the 32-bit copy.
    ASSERT_EQ(g_seam.allocs.size(), 4u);
    // The read double asks for 15 bytes beyond the file's length.
    EXPECT_EQ(g_seam.allocs[0].size, file.size() + 15); // the file's block
    EXPECT_EQ(g_seam.allocs[1].size, 54u + 1024);
    EXPECT_EQ(g_seam.allocs[2].size, 15u + 4 * 256 + 2);
    // Four bytes per pixel: 5 × 3 × 4 = 60.
    EXPECT_EQ(g_seam.allocs[3].size, 5u * 3 * 4);
}

TEST_F(DibLoad, BlockLabelsComeFromTheCallersLabel) {
    // DIB_LABEL_SIZE is 260: "_HEADER" leaves 252 bytes for the label,
    // "_IMAGE" 253. A label that does not fit gives the unlabelled name.
    std::string fits(252, 'L'), one_over(253, 'L'), two_over(254, 'L');
    // A null label reaches the read double as "(null)" while the copies take the BMP_ names; an
    // empty label is kept, leaving bare suffixes.
    struct Case {
        const char *label;
        std::string read_label, header, image;
    } cases[] = {
        {nullptr, "(null)", "BMP_HEADER", "BMP_IMAGE"},
        {"VeltaneStartBMP", "VeltaneStartBMP", "VeltaneStartBMP_HEADER", "VeltaneStartBMP_IMAGE"},
        {"", "", "_HEADER", "_IMAGE"},
        {fits.c_str(), fits, fits + "_HEADER", fits + "_IMAGE"},
        {one_over.c_str(), one_over, "BMP_HEADER", one_over + "_IMAGE"},
        {two_over.c_str(), two_over, "BMP_HEADER", "BMP_IMAGE"},
    };
    seam_put_file("pic.bmp", bmp_encode(picture(4, 3, 2)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        // Releasing before the reset frees the previous round's blocks while they are still
        // recorded; seam_reset would otherwise free them under the image and the release would
        // count as unknown frees.
        dib_release(&image);
        seam_reset();
        seam_put_file("pic.bmp", bmp_encode(picture(4, 3, 2)));
        dib_load(&image, "pic.bmp", c.label, 0, -1);
        // Each load reads the file once, under the caller's label unchanged.
        ASSERT_EQ(g_seam.read_labels, std::vector<std::string>{c.read_label});
        ASSERT_EQ(g_seam.allocs.size(), 4u);
        EXPECT_EQ(g_seam.allocs[0].label, c.read_label);
        EXPECT_EQ(g_seam.allocs[1].label, c.header);
        EXPECT_EQ(g_seam.allocs[2].label, c.image);
        EXPECT_EQ(g_seam.allocs[3].label, c.image);
    }
}

// The missing, empty and null-named files fail before any allocation; the 4-byte and 200-byte
// files are read into a block that dib_load must free when it rejects them.
TEST_F(DibLoad, MissingEmptyOrForeignFilesLeaveTheImageEmpty) {
    seam_put_file("empty.bmp", {});
    seam_put_file("text.bmp", {'M', 'B', 0, 0});
    std::vector<unsigned char> png(200, 0);
    png[0] = 0x89;
    png[1] = 'P';
    seam_put_file("png.bmp", png);
    struct Case {
        const char *name;
        size_t allocs; // the file's own block, when it was read
    } cases[] = {{"/nonexistent/missing.bmp", 0},
                 {"empty.bmp", 0},
                 {nullptr, 0},
                 {"text.bmp", 1},
                 {"png.bmp", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        // seam_reset also empties the file map, so the files are put again each round.
        seam_reset();
        seam_put_file("empty.bmp", {});
        seam_put_file("text.bmp", {'M', 'B', 0, 0});
        seam_put_file("png.bmp", png);
        dib_load(&image, c.name, "L", 0, -1);
        EXPECT_TRUE(image_is_zero(image));
        EXPECT_EQ(g_seam.allocs.size(), c.allocs);
        EXPECT_EQ(seam_live_blocks(), 0);
    }
}

// One failed copy does not stop the others: bit_depth and pixel_offset stay set unless the file
// read failed, and each size pair is set only with its own copy.
TEST_F(DibLoad, AFailedAllocationLeavesOnlyThatCopyOut) {
    // Attempts in order: the file, the header copy, the index copy, the 32-bit copy.
    struct Case {
        int fail_at;
        bool header, index, pixels, empty;
    } cases[] = {
        {0, false, false, false, true},
        {1, false, true, true, false},
        {2, true, false, true, false},
        {3, true, true, false, false},
    };
    std::vector<unsigned char> file = bmp_encode(picture(8, 4, 2));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail_at);
        dib_release(&image);
        seam_reset();
        seam_put_file("pic.bmp", file);
        g_seam.fail_alloc_at = c.fail_at;
        dib_load(&image, "pic.bmp", "P", 0, -1);
        EXPECT_EQ(image.header.handle != nullptr, c.header);
        EXPECT_EQ(image.header.data != nullptr, c.header);
        EXPECT_EQ(image.index_image.data != nullptr, c.index);
        EXPECT_EQ(image.index_width, c.index ? 4 : 0);
        EXPECT_EQ(image.index_height, c.index ? 2 : 0);
        EXPECT_EQ(image.pixels.data != nullptr, c.pixels);
        EXPECT_EQ(image.pixels.handle != nullptr, c.pixels);
        EXPECT_EQ(image.width, c.pixels ? 4 : 0);
        EXPECT_EQ(image.height, c.pixels ? 2 : 0);
        EXPECT_EQ(image.bit_depth, c.empty ? 0 : 8);
        EXPECT_EQ(image.pixel_offset, c.empty ? 0u : 54u + 1024);
        // The file block is gone and no failed attempt left a block behind.
        EXPECT_EQ(seam_live_blocks(), int(c.header) + int(c.index) + int(c.pixels));
    }
}
