// Bytes of a simulated game's memory for the live checks' native tests.
#pragma once
#include <cstdint>
#include <string>

// value as the game holds it: word bytes, little-endian.
inline std::string le(uint64_t value, uint32_t word) {
    std::string bytes;
    for (uint32_t b = 0; b < word; ++b)
        bytes += static_cast<char>(value >> (8 * b) & 0xFF);
    return bytes;
}

// A region of the game: its address and its bytes.
struct Region {
    uint64_t base;
    std::string bytes;
};
