/*
 * Builds BMP file bytes from a BmpPicture in memory. The layout is a 14-byte file header, a
 * 40-byte info header at offset 14, the palette as 4-byte entries from offset 54, then the pixel
 * rows, each padded to bmp_stride bytes. Integers go in little-endian through bmp_put_u16 and
 * bmp_put_u32, which write into a vector that is already sized. The vector starts zeroed, so
 * header fields the builder never sets, such as compression at 30, stay 0.
 */
#include "tests/native/image/bmp_builder.h"
#include <cstdlib>

size_t bmp_stride(int bits, int width) {
    // Rounds the row's bit count up to whole 32-bit words: 24 bits at width 5 is 120 bits, (120 +
    // 31) / 32 = 4 words, 16 bytes.
    return (size_t(width) * bits + 31) / 32 * 4;
}

// No bounds check: the vector must already hold offset + 2 bytes.
void bmp_put_u16(std::vector<unsigned char> *file, size_t offset, uint32_t value) {
    (*file)[offset] = value & 0xFF;
    (*file)[offset + 1] = (value >> 8) & 0xFF;
}

void bmp_put_u32(std::vector<unsigned char> *file, size_t offset, uint32_t value) {
    bmp_put_u16(file, offset, value & 0xFFFF);
    bmp_put_u16(file, offset + 2, value >> 16);
}

static void bmp_put_pixel(unsigned char *row, int bits, int x, uint32_t value) {
    switch (bits) {
    case 1: {
        // The leftmost pixel takes the byte's top bit; any nonzero value sets the bit.
        unsigned char mask = 0x80 >> (x % 8);
        row[x / 8] = value ? row[x / 8] | mask : row[x / 8] & ~mask;
        break;
    }
    case 4:
        // Odd x goes in the low nibble and even x in the high one, so pixels 1, 2 pack as 0x12.
        if (x % 2)
            row[x / 2] = (row[x / 2] & 0xF0) | (value & 0x0F);
        else
            row[x / 2] = (row[x / 2] & 0x0F) | ((value & 0x0F) << 4);
        break;
    case 8:
        row[x] = value & 0xFF;
        break;
    default: { // 16, 24 and 32 bits: the value's low bytes, low first
        // Byte offset is x times the bytes per pixel, e.g. x 2 at 24 bits starts at byte 6.
        unsigned char *p = row + size_t(x) * (bits / 8);
        for (int i = 0; i < bits / 8; ++i)
            p[i] = (value >> (8 * i)) & 0xFF;
        break;
    }
    }
}

std::vector<unsigned char> bmp_encode(const BmpPicture &picture) {
    int rows = std::abs(picture.height);
    size_t stride = bmp_stride(picture.bits, picture.width);
    // 54 is the two headers; each palette entry adds 4 bytes.
    size_t offset = 54 + 4 * picture.palette.size();
    std::vector<unsigned char> file(offset + stride * rows, 0);
    file[0] = 'B';
    file[1] = 'M';
    // The file size goes at offset 2 and the pixel offset at 10; the info header follows from 14
    // with its own size, 40.
    bmp_put_u32(&file, 2, uint32_t(file.size()));
    bmp_put_u32(&file, 10, uint32_t(offset));
    bmp_put_u32(&file, 14, 40);
    bmp_put_u32(&file, 18, uint32_t(picture.width));
    bmp_put_u32(&file, 22, uint32_t(picture.height));
    bmp_put_u16(&file, 26, 1);
    bmp_put_u16(&file, 28, uint32_t(picture.bits));
    bmp_put_u32(&file, 34, uint32_t(stride * rows));
    // A negative clr_used writes the palette's length; any other value is written as given, even
    // one the palette doesn't hold.
    uint32_t used =
        picture.clr_used < 0 ? uint32_t(picture.palette.size()) : uint32_t(picture.clr_used);
    bmp_put_u32(&file, 46, used);
    for (size_t i = 0; i < picture.palette.size(); ++i)
        bmp_put_u32(&file, 54 + 4 * i, picture.palette[i] & 0xFFFFFF);
    for (int r = 0; r < rows; ++r) {
        // Bottom-up files store the last picture row first.
        int source_row = picture.height > 0 ? rows - 1 - r : r;
        unsigned char *row = file.data() + offset + stride * r;
        // The row is filled first because bmp_put_pixel changes only its own pixel's bits, so
        // padding and unused bits of a partial byte keep the filler.
        for (size_t i = 0; i < stride; ++i)
            row[i] = picture.filler;
        for (int x = 0; x < picture.width; ++x) {
            size_t at = size_t(source_row) * picture.width + x;
            bmp_put_pixel(row, picture.bits, x,
                          at < picture.pixels.size() ? picture.pixels[at] : 0);
        }
    }
    return file;
}
