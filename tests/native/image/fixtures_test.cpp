// Files written by an independent encoder (tests/fixtures/bmp, made by its
// make_fixtures.sh with ImageMagick) against ImageMagick's own decoding.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "image/dib.h"
#include "tests/native/image/seam_doubles.h"

namespace {

// Reads the whole file byte by byte; a file that won't open gives an empty vector, which the size
// assertions then report.
std::vector<unsigned char> read_host_file(const std::string &path) {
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

} // namespace

TEST(DibFixtures, ThirtyTwoBitCopyMatchesImageMagick) {
    struct Case {
        const char *name;
        int bits, width, height;
    } cases[] = {
        {"mono1_21x6", 1, 21, 6},   {"mono1_33x3", 1, 33, 3},     {"rose4_13x7", 4, 13, 7},
        {"rose4_3x257", 4, 3, 257}, {"rose8_37x5", 8, 37, 5},     {"rose8_259x3", 8, 259, 3},
        {"rose24_5x3", 24, 5, 3},   {"rose24_257x2", 24, 257, 2}, {"rose24_6x258", 24, 6, 258},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seam_reset();
        std::string base = std::string(VS_BMP_FIXTURES) + "/" + c.name;
        std::vector<unsigned char> file = read_host_file(base + ".bmp");
        // The reference .rgba shares the .bmp's base name and holds 4 bytes per pixel, red first.
        std::vector<unsigned char> rgba = read_host_file(base + ".rgba");
        ASSERT_GT(file.size(), 62u);
        ASSERT_EQ(rgba.size(), size_t(c.width) * c.height * 4);

        DibImage image;
        dib_clear(&image);
        dib_load(&image, (base + ".bmp").c_str(), "FIXTURE", -1, -1);
        EXPECT_EQ(image.bit_depth, c.bits);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_NE(image.pixels.data, nullptr);
        // The index image exists only for palette depths.
        EXPECT_EQ(image.index_image.data != nullptr, c.bits <= 8);

        // 1 bit: a set bit is black whatever the palette says, so black shows
        // where ImageMagick shows palette entry 1.
        const unsigned char *entry1 = file.data() + 14 + 40 + 4;
        int set_bits = 0;
        for (int i = 0; i < c.width * c.height; ++i) {
            const unsigned char *ours = image.pixels.data + 4 * i;
            const unsigned char *theirs = rgba.data() + 4 * i;
            if (c.bits == 1) {
                // entry1 points at the second palette entry, 14 + 40 + 4 bytes in and stored blue
                // first, so its bytes are compared in reverse.
                bool set =
                    theirs[0] == entry1[2] && theirs[1] == entry1[1] && theirs[2] == entry1[0];
                set_bits += set;
                unsigned char v = set ? 0x00 : 0xFF;
                ASSERT_TRUE(ours[0] == v && ours[1] == v && ours[2] == v && ours[3] == v)
                    << "pixel " << i;
                continue;
            }
            // Our copy is blue, green, red, fourth byte; the reference is red first.
            ASSERT_EQ(ours[0], theirs[2]) << "blue of pixel " << i;
            ASSERT_EQ(ours[1], theirs[1]) << "green of pixel " << i;
            ASSERT_EQ(ours[2], theirs[0]) << "red of pixel " << i;
            // The fourth byte is 0xFF only for 24 bits; palette pixels carry 0.
            ASSERT_EQ(ours[3], c.bits == 24 ? 0xFF : 0x00) << "pixel " << i;
        }
        if (c.bits == 1) {
            // Both bit values must appear, or the set-bit comparison would show nothing.
            EXPECT_GT(set_bits, 0);
            EXPECT_LT(set_bits, c.width * c.height);
        }
        dib_release(&image);
        // dib_release must free every block the load made.
        EXPECT_EQ(seam_live_blocks(), 0);
    }
}
