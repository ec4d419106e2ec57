// Runs the decoder's builders on an exact-size heap copy of a file, so that
// AddressSanitizer sees any read past its last byte.
#pragma once
#include <cstdint>
#include <vector>

struct Decoded {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> bytes; // the block's content; empty when none was made
};

Decoded decode_pixels(const std::vector<unsigned char> &file);
Decoded decode_index(const std::vector<unsigned char> &file);
// Four bytes of the 32-bit copy as 0xAARRGGBB (fourth byte on top).
uint32_t pixel_at(const Decoded &d, int x, int y);
