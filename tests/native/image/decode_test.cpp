// Conversion of well-formed files: every depth, every row padding, row order,
// palette counts, and the index copy.
#include <gtest/gtest.h>
#include "tests/native/image/bmp_builder.h"
#include "tests/native/image/decode_helpers.h"
#include "tests/native/image/seam_doubles.h"

namespace {

// Each test starts from a reset seam and must free every block it made.
class DibDecode : public ::testing::Test {
  protected:
    void SetUp() override { seam_reset(); }
    void TearDown() override {
        EXPECT_EQ(seam_live_blocks(), 0);
        seam_reset();
    }
};

// A fixed linear congruential step that drops the low 8 bits, so every seed gives the same
// sequence and a failing case repeats.
uint32_t next_random(uint32_t *state) {
    *state = *state * 1103515245u + 12345u;
    return *state >> 8;
}

// Indexed depths get a full palette of 2 to the power of bits random colours; pixels are indices
// below that count, or 24-bit colours.
BmpPicture random_picture(int bits, int width, int height, uint32_t seed) {
    BmpPicture p;
    p.bits = bits;
    p.width = width;
    p.height = height;
    uint32_t state = seed;
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i)
            p.palette.push_back(next_random(&state) & 0xFFFFFF);
    // The absolute height is used because a negative height only flips the stored row order.
    int count = width * std::abs(height);
    for (int i = 0; i < count; ++i) {
        uint32_t v = next_random(&state);
        p.pixels.push_back(bits <= 8 ? v % (1u << bits) : v & 0xFFFFFF);
    }
    return p;
}

// What the 32-bit copy must hold for a pixel value of the picture.
uint32_t expected_pixel(const BmpPicture &p, uint32_t value) {
    // 1 bit ignores the palette: a set bit is all zero and a clear one is all 0xFF. 24 bits adds
    // 0xFF on top. 4 and 8 bits take the palette colour with a zero fourth byte.
    switch (p.bits) {
    case 1:
        return value ? 0x00000000u : 0xFFFFFFFFu;
    case 24:
        return 0xFF000000u | value;
    default:
        return p.palette[value];
    }
}

} // namespace

TEST_F(DibDecode, EveryDepthAndRowPaddingRoundTrips) {
    struct Case {
        int bits;
        int widths; // every width from 1 up to this, covering each padding
    } cases[] = {{1, 33}, {4, 9}, {8, 5}, {24, 5}};
    for (const Case &c : cases) {
        for (int width = 1; width <= c.widths; ++width) {
            for (int height : {1, 3, -3}) {
                SCOPED_TRACE(testing::Message() << c.bits << " bits " << width << "x" << height);
                // The seed depends on width and depth, so each case gets its own palette and
                // pixels.
                BmpPicture p = random_picture(c.bits, width, height, width * 31 + c.bits);
                std::vector<unsigned char> file = bmp_encode(p);
                // Checks the builder's layout first, so a decode failure can't come from a wrong
                // file size.
                ASSERT_EQ(file.size(),
                          54 + 4 * p.palette.size() + bmp_stride(c.bits, width) * std::abs(height));
                Decoded d = decode_pixels(file);
                ASSERT_EQ(d.width, width);
                ASSERT_EQ(d.height, std::abs(height));
                ASSERT_EQ(d.bytes.size(), size_t(width) * std::abs(height) * 4);
                for (int y = 0; y < d.height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(pixel_at(d, x, y), expected_pixel(p, p.pixels[y * width + x]))
                            << "at " << x << "," << y;

                Decoded index = decode_index(file);
                // 24 bits has no palette, so no index copy is made and its width stays 0.
                if (c.bits == 24) {
                    EXPECT_EQ(index.width, 0);
                    EXPECT_TRUE(index.bytes.empty());
                    continue;
                }
                size_t n = p.palette.size();
                ASSERT_EQ(index.width, width);
                ASSERT_EQ(index.height, std::abs(height));
                // The index copy is a 2-byte count, 4 bytes per palette entry, then one byte per
                // pixel with no padding, e.g. 8 bits at 5 x 3 is 2 + 1024 + 15.
                ASSERT_EQ(index.bytes.size(), 2 + 4 * n + size_t(width) * std::abs(height));
                for (size_t i = 0; i < p.pixels.size(); ++i)
                    ASSERT_EQ(index.bytes[2 + 4 * n + i], p.pixels[i]) << "pixel " << i;
            }
        }
    }
}

TEST_F(DibDecode, OneBitIgnoresThePalette) {
    // Width 10: each stored row takes 4 bytes. The palette says red and green.
    BmpPicture p;
    p.bits = 1;
    p.width = 10;
    p.height = 1;
    p.palette = {0xFF0000, 0x00FF00};
    p.pixels = {1, 0, 0, 1, 1, 1, 0, 0, 0, 1};
    std::vector<unsigned char> file = bmp_encode(p);
    // 54 header bytes, 2 palette entries of 4 bytes, and one row of 10 bits padded to 4 bytes.
    ASSERT_EQ(file.size(), 54u + 8 + 4);
    Decoded d = decode_pixels(file);
    ASSERT_EQ(d.width, 10);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(pixel_at(d, x, 0), p.pixels[x] ? 0x00000000u : 0xFFFFFFFFu) << x;
}

TEST_F(DibDecode, FourBitsTakeTheHighNibbleFirst) {
    BmpPicture p;
    p.bits = 4;
    p.width = 2;
    p.height = 1;
    for (uint32_t i = 0; i < 16; ++i)
        p.palette.push_back(0x010101 * i);
    p.pixels = {1, 2};
    std::vector<unsigned char> file = bmp_encode(p);
    // The first pixel byte is at 54 + 16 * 4 = 118; pixel 1 is in its high nibble and pixel 2 in
    // its low one.
    ASSERT_EQ(file[54 + 64], 0x12);
    Decoded d = decode_pixels(file);
    EXPECT_EQ(pixel_at(d, 0, 0), 0x00010101u);
    EXPECT_EQ(pixel_at(d, 1, 0), 0x00020202u);
}

TEST_F(DibDecode, StoredRowsOfABottomUpFileComeOutTopFirst) {
    // 2 x 2, 24 bits: the first stored row is the picture's bottom row.
    std::vector<unsigned char> file = bmp_encode(BmpPicture{24, 2, 2, {}, {}, -1, 0});
    const unsigned char stored[2][8] = {{1, 2, 3, 4, 5, 6, 0, 0}, {7, 8, 9, 10, 11, 12, 0, 0}};
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 8; ++i)
            file[54 + r * 8 + i] = stored[r][i];
    Decoded d = decode_pixels(file);
    // The second stored row comes out first, with bytes kept in file order and 0xFF added after
    // each pixel's three.
    const unsigned char expected[16] = {7, 8, 9, 0xFF, 10, 11, 12, 0xFF,
                                        1, 2, 3, 0xFF, 4,  5,  6,  0xFF};
    ASSERT_EQ(d.bytes.size(), 16u);
    EXPECT_EQ(std::vector<unsigned char>(expected, expected + 16), d.bytes);
}

TEST_F(DibDecode, EightBitRowsOfFiveSkipThreePaddingBytes) {
    BmpPicture p = random_picture(8, 5, 2, 7);
    p.filler = 0x03; // padding that would read as palette entry 3
    std::vector<unsigned char> file = bmp_encode(p);
    ASSERT_EQ(bmp_stride(8, 5), 8u);
    Decoded index = decode_index(file);
    // random_picture stores all 256 entries, and the 10 pixel bytes follow with none of the 3
    // filler bytes per row.
    ASSERT_EQ(index.bytes.size(), 2 + 4 * 256 + 10u);
    EXPECT_EQ(std::vector<unsigned char>(index.bytes.begin() + 2 + 1024, index.bytes.end()),
              std::vector<unsigned char>(p.pixels.begin(), p.pixels.end()));
    Decoded d = decode_pixels(file);
    ASSERT_EQ(d.bytes.size(), 40u); // rows of 20 bytes
    // Pixel (0, 1) is the sixth one stored, index 5, which is read only if the first row's padding
    // was skipped.
    EXPECT_EQ(pixel_at(d, 0, 1), p.palette[p.pixels[5]]);
}

TEST_F(DibDecode, TwentyFourBitPixelsEndWithFF) {
    BmpPicture p = random_picture(24, 3, 2, 3);
    std::vector<unsigned char> file = bmp_encode(p);
    ASSERT_EQ(bmp_stride(24, 3), 12u); // 9 bytes and 3 of padding
    Decoded d = decode_pixels(file);
    ASSERT_EQ(d.bytes.size(), 24u);
    // The fourth byte of every pixel, at offsets 3, 7 and so on.
    for (size_t i = 3; i < d.bytes.size(); i += 4)
        EXPECT_EQ(d.bytes[i], 0xFF) << i;
}

TEST_F(DibDecode, IndexPaletteCountFollowsColoursUsed) {
    struct Case {
        int64_t clr_used;
        uint32_t count;
    } cases[] = {{0, 256},   {1, 1},     {16, 16},          {256, 256},
                 {257, 256}, {300, 256}, {0xFFFFFFFF, 256}, {0x80000000, 256}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clr_used);
        BmpPicture p = random_picture(8, 3, 2, 11);
        p.clr_used = c.clr_used;
        std::vector<unsigned char> file = bmp_encode(p);
        Decoded index = decode_index(file);
        // 3 x 2 pixels add 6 bytes after the palette.
        ASSERT_EQ(index.bytes.size(), 2 + 4 * c.count + 6);
        // The entry count is stored little-endian in the first two bytes.
        EXPECT_EQ(index.bytes[0] | index.bytes[1] << 8, int(c.count));
        for (uint32_t i = 0; i < c.count; ++i) {
            const unsigned char *e = index.bytes.data() + 2 + 4 * i;
            uint32_t colour = e[0] | e[1] << 8 | e[2] << 16;
            ASSERT_EQ(colour, p.palette[i]) << "entry " << i;
            // Index palette entries carry 0xFF in the fourth byte, unlike palette pixels in the
            // 32-bit copy, which carry 0.
            ASSERT_EQ(e[3], 0xFF) << "entry " << i;
        }
    }
}

TEST_F(DibDecode, IndexPaletteEntriesNotInTheHeadersStayBlack) {
    // A 4-bit file holds 16 entries; colours used 0 asks for 256.
    BmpPicture p = random_picture(4, 2, 1, 5);
    // The file stores 16 entries but colours used 0 asks for 256, so the copy still has 256.
    p.clr_used = 0;
    std::vector<unsigned char> file = bmp_encode(p);
    Decoded index = decode_index(file);
    ASSERT_EQ(index.bytes.size(), 2 + 4 * 256 + 2u);
    const unsigned char *e15 = index.bytes.data() + 2 + 4 * 15;
    EXPECT_EQ(uint32_t(e15[0] | e15[1] << 8 | e15[2] << 16), p.palette[15]);
    for (int i = 16; i < 256; ++i) {
        const unsigned char *e = index.bytes.data() + 2 + 4 * i;
        ASSERT_EQ(e[0] | e[1] | e[2], 0) << i;
        ASSERT_EQ(e[3], 0xFF) << i;
    }
    // The pixel bytes start after all 256 entries, at 2 + 1024.
    EXPECT_EQ(index.bytes[2 + 1024], p.pixels[0]);
}
