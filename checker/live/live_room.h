// The room a replacement has in the game: the text it replaces and the zero
// bytes the game keeps after it, as read now.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct LiveRoom {
    uint32_t zeros;          // zero bytes right after the text, up to the region's end
    uint32_t needed;         // the replacement and its terminating zero
    uint32_t available;      // the text and those zeros
    std::string overwritten; // the bytes after the zeros that the write covers, in the region
    uint32_t past_end;       // bytes the write runs past the region's end
};

// The text found at data[at], text_length bytes, in a region of size bytes.
LiveRoom live_room(const uint8_t *data, uint32_t size, uint32_t at, uint32_t text_length,
                   size_t replacement_length);
