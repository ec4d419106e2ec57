// Files whose headers lie about their content. The decoder never reads past
// the file (AddressSanitizer watches the exact-size copies), and such a file
// gives either an empty image or only the header copy.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include "image/dib.h"
#include "image/dib_layout.h"
#include "tests/native/image/bmp_builder.h"
#include "tests/native/image/decode_helpers.h"
#include "tests/native/image/seam_doubles.h"

namespace {

// EMPTY: nothing kept; HEADER_ONLY: the header copy but no pixels; CONVERTED: pixels made.
enum Outcome { EMPTY, HEADER_ONLY, CONVERTED };
typedef std::vector<unsigned char> Bytes;

// Palette depths get a full palette of one grey; every pixel is 1.
BmpPicture picture(int bits, int width, int height) {
    BmpPicture p;
    p.bits = bits;
    p.width = width;
    p.height = height;
    if (bits <= 8)
        p.palette.assign(size_t(1) << bits, 0x808080);
    p.pixels.assign(size_t(width) * std::abs(height), 1);
    return p;
}

Bytes eight_bit() {
    // 4 x 2 at 8 bits: rows of 4 bytes with no padding.
    return bmp_encode(picture(8, 4, 2));
} // 54 + 1024 + 8 bytes

// Rows of 5 pixel bytes and 3 padding bytes.
Bytes five_wide() {
    return bmp_encode(picture(8, 5, 2));
}
// Two rows of 8 bytes after the headers and a 256-entry palette.
const size_t five_full = 54 + 1024 + 16;

// Works on a copy and returns it, so patches can be stacked.
Bytes with_u32(Bytes file, size_t offset, uint32_t value) {
    bmp_put_u32(&file, offset, value);
    return file;
}

Bytes cut(Bytes file, size_t size) {
    file.resize(size);
    return file;
}

// A 1-bit file with every row present (w x h x 4 may be large).
Bytes one_bit(int width, int height) {
    // Keeps only the 62 header and two-entry palette bytes of a 1 x 1 file, appends zeroed rows
    // for the claimed size, then patches width and height.
    BmpPicture p = picture(1, 1, 1);
    Bytes file = bmp_encode(p);
    file.resize(62);
    // E.g. width 2^24 + 1 takes (2^24 + 32) / 32 * 4 = 2097156 bytes per row.
    file.resize(62 + bmp_stride(1, width) * size_t(std::abs(height)), 0);
    bmp_put_u32(&file, 18, uint32_t(width));
    bmp_put_u32(&file, 22, uint32_t(height));
    return file;
}

class DibHardening : public ::testing::Test {
  protected:
    void SetUp() override { seam_reset(); }
    void TearDown() override {
        EXPECT_EQ(seam_live_blocks(), 0);
        seam_reset();
    }
};

} // namespace

TEST_F(DibHardening, FilesThatClaimMoreThanTheyHold) {
    // Headers, a 256-entry palette and two 4-byte rows.
    const size_t full = 54 + 1024 + 8;
    struct Case {
        const char *what;
        std::function<Bytes()> make;
        Outcome outcome;
    } cases[] = {
        {"well formed", eight_bit, CONVERTED},
        {"only the signature", [] { return cut(eight_bit(), 2); }, EMPTY},
        {"file header only", [] { return cut(eight_bit(), 14); }, EMPTY},
        {"info header cut", [] { return cut(eight_bit(), 53); }, EMPTY},
        {"headers, no palette", [] { return cut(eight_bit(), 54); }, EMPTY},
        {"palette cut", [] { return cut(eight_bit(), 600); }, EMPTY},
        {"pixel offset 0", [] { return with_u32(eight_bit(), 10, 0); }, EMPTY},
        {"pixel offset 29", [] { return with_u32(eight_bit(), 10, 29); }, EMPTY},
        {"pixel offset 30", [] { return with_u32(eight_bit(), 10, 30); }, EMPTY},
        {"pixel offset inside the info header", [] { return with_u32(eight_bit(), 10, 53); },
         EMPTY},
        {"pixel offset past the end", [=] { return with_u32(eight_bit(), 10, full + 1); }, EMPTY},
        {"pixel offset 0xFFFFFFFF", [] { return with_u32(eight_bit(), 10, 0xFFFFFFFF); }, EMPTY},
        {"info header of 12 bytes", [] { return with_u32(eight_bit(), 14, 12); }, EMPTY},
        {"info header past the pixels", [] { return with_u32(eight_bit(), 14, 1100); }, EMPTY},
        {"info header size 0xFFFFFFF0", [] { return with_u32(eight_bit(), 14, 0xFFFFFFF0); },
         EMPTY},
        {"pixel offset at the end", [=] { return with_u32(eight_bit(), 10, full); }, HEADER_ONLY},
        {"last row one byte short", [=] { return cut(eight_bit(), full - 1); }, HEADER_ONLY},
        {"last row without its padding", [] { return cut(five_wide(), five_full - 3); }, CONVERTED},
        {"last row short of a pixel", [] { return cut(five_wide(), five_full - 4); }, HEADER_ONLY},
        {"rows beyond the end", [] { return with_u32(eight_bit(), 22, 3); }, HEADER_ONLY},
        {"width 0", [] { return with_u32(eight_bit(), 18, 0); }, HEADER_ONLY},
        {"height 0", [] { return with_u32(eight_bit(), 22, 0); }, HEADER_ONLY},
        {"width -4", [] { return with_u32(eight_bit(), 18, uint32_t(-4)); }, HEADER_ONLY},
        {"height -2 (top first)", [] { return with_u32(eight_bit(), 22, uint32_t(-2)); },
         CONVERTED},
        {"height INT32_MIN", [] { return with_u32(eight_bit(), 22, 0x80000000u); }, HEADER_ONLY},
        {"compression 1", [] { return with_u32(eight_bit(), 30, 1); }, HEADER_ONLY},
        {"compression 3", [] { return with_u32(eight_bit(), 30, 3); }, HEADER_ONLY},
        {"16 bits", [] { return bmp_encode(picture(16, 2, 2)); }, HEADER_ONLY},
        {"32 bits", [] { return bmp_encode(picture(32, 2, 2)); }, HEADER_ONLY},
        {"2 bits", [] { return with_u32(eight_bit(), 28, 2); }, HEADER_ONLY},
        {"65536 x 65536 (x4 wraps to 0 in 32 bits)",
         [] { return with_u32(with_u32(eight_bit(), 18, 65536), 22, 65536); }, HEADER_ONLY},
        {"32768 x 32768 (x4 is 2^32)",
         [] { return with_u32(with_u32(one_bit(1, 1), 18, 32768), 22, 32768); }, HEADER_ONLY},
        {"a side of 2^24 + 1", [] { return one_bit((1 << 24) + 1, 1); }, HEADER_ONLY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.make();
        Decoded pixels = decode_pixels(file);
        // Pixels, width and height are all set only when the file converts.
        EXPECT_EQ(!pixels.bytes.empty(), c.outcome == CONVERTED);
        EXPECT_EQ(pixels.width != 0, c.outcome == CONVERTED);
        EXPECT_EQ(pixels.height != 0, c.outcome == CONVERTED);
        Decoded index = decode_index(file);
        // The bit depth's low byte is at 28; the cut files too short to hold it count as having no
        // palette.
        bool palette = file.size() > 28 && (file[28] == 1 || file[28] == 4 || file[28] == 8);
        EXPECT_EQ(!index.bytes.empty(), c.outcome == CONVERTED && palette);

        seam_reset();
        // Makes these bytes readable by dib_load under the name x.bmp.
        seam_put_file("x.bmp", file);
        DibImage image;
        dib_clear(&image);
        dib_load(&image, "x.bmp", "X", 0, -1);
        EXPECT_EQ(image.header.data != nullptr, c.outcome != EMPTY);
        EXPECT_EQ(image.pixels.data != nullptr, c.outcome == CONVERTED);
        if (c.outcome == EMPTY) {
            DibImage zero;
            dib_clear(&zero);
            // An empty result must leave every byte of the DibImage as dib_clear set it.
            EXPECT_EQ(memcmp(&image, &zero, sizeof image), 0);
        } else {
            // The pixel offset is compared through its three low bytes only.
            EXPECT_EQ(image.pixel_offset, file[10] | file[11] << 8 | file[12] << 16);
            EXPECT_EQ(image.bit_depth, file[28]);
        }
        if (c.outcome == HEADER_ONLY) {
            // OR-ing the four fields is zero only when each of them is.
            EXPECT_EQ(image.width | image.height | image.index_width | image.index_height, 0);
            EXPECT_EQ(image.index_image.handle, nullptr);
        }
        dib_release(&image);
        EXPECT_EQ(seam_live_blocks(), 0);
    }
}

TEST_F(DibHardening, PaletteIndicesBeyondTheStoredPaletteAreBlack) {
    // An 8-bit file that stores only 2 palette entries.
    BmpPicture p = picture(8, 4, 1);
    // Only 2 entries are stored, so indices 2 and 255 fall outside the palette.
    p.palette = {0x112233, 0x445566};
    p.pixels = {0, 1, 2, 255};
    Decoded d = decode_pixels(bmp_encode(p));
    ASSERT_EQ(d.width, 4);
    EXPECT_EQ(pixel_at(d, 0, 0), 0x00112233u);
    EXPECT_EQ(pixel_at(d, 1, 0), 0x00445566u);
    EXPECT_EQ(pixel_at(d, 2, 0), 0x00000000u);
    EXPECT_EQ(pixel_at(d, 3, 0), 0x00000000u);
}

TEST_F(DibHardening, PaletteEndsWhereThePixelsBegin) {
    // A 4-bit file with a 5-byte gap of headers: only whole entries before the
    // pixel offset count, so index 1 is black and index 0 keeps its colour.
    BmpPicture p = picture(4, 2, 1);
    p.palette = {0xA0B0C0};
    p.pixels = {0, 1};
    Bytes file = bmp_encode(p);
    // The 5 bytes go right after the single stored entry at 54.
    file.insert(file.begin() + 58, {0x11, 0x22, 0x33, 0x44, 0x55});
    // The pixel offset moves past the inserted bytes, so the pixels are still found.
    bmp_put_u32(&file, 10, 58 + 5);
    // The 5 bytes hold one more whole entry (0x44332211 read as 11 22 33) and a stray byte.
    Decoded d = decode_pixels(file);
    ASSERT_EQ(d.width, 2);
    EXPECT_EQ(pixel_at(d, 0, 0), 0x00A0B0C0u);
    EXPECT_EQ(pixel_at(d, 1, 0), 0x00332211u);
    bmp_put_u32(&file, 10, 58 + 3); // the second entry now overlaps the pixels
    // Dropping the bytes at 61 and 62 puts the pixels at 61, leaving 3 bytes after the first
    // entry: not a whole entry.
    file.erase(file.begin() + 61, file.begin() + 63);
    d = decode_pixels(file);
    ASSERT_EQ(d.width, 2);
    EXPECT_EQ(pixel_at(d, 1, 0), 0x00000000u);
}

TEST_F(DibHardening, SizeCapsSitAtTheirLimits) {
    // Only the layout is read here: converting these would take seconds.
    struct Case {
        int width, height;
        int accepted;
    } cases[] = {
        {1 << 24, 1, 1},       {(1 << 24) + 1, 1, 0}, {1, -(1 << 24), 1},
        {1, (1 << 24) + 1, 0}, {8192, 8192, 1},       {8192, -8193, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Bytes file = one_bit(c.width, c.height);
        // dib_read_layout returns nonzero when it accepts the headers.
        DibReader reader = dib_reader(file.data(), uint32_t(file.size()));
        DibLayout layout;
        EXPECT_EQ(dib_read_layout(&reader, &layout), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(layout.width, c.width);
            EXPECT_EQ(layout.height, std::abs(c.height));
            // A negative height sets top_down and is reported as its absolute value.
            EXPECT_EQ(layout.top_down, c.height < 0);
        }
    }
}
