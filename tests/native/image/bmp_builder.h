// Writes small bitmap files for the decoder's tests: 40-byte info header,
// palette, rows padded to 4 bytes with a visible filler byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct BmpPicture {
    int bits = 8; // 1, 4, 8, 16, 24 or 32
    int width = 1;
    int height = 1;                // negative: rows stored top first
    std::vector<uint32_t> palette; // 0xRRGGBB
    std::vector<uint32_t> pixels;  // top row first: index, or 0xRRGGBB for 24 bits
    int64_t clr_used = -1;         // -1: the palette's size
    unsigned char filler = 0xAA;   // padding bytes and unused bits
};

std::vector<unsigned char> bmp_encode(const BmpPicture &picture);
// Bytes of one stored row with its padding.
size_t bmp_stride(int bits, int width);
void bmp_put_u16(std::vector<unsigned char> *file, size_t offset, uint32_t value);
void bmp_put_u32(std::vector<unsigned char> *file, size_t offset, uint32_t value);
