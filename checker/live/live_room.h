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

// The bytes as Shift-JIS text in quotes ("\0" for a zero byte), or "" when
// they do not read as such.
std::string live_bytes_text(const std::string &bytes);

// "82 C2 00 41", followed by the bytes as Shift-JIS text in quotes ("\0" for
// a zero byte) when they read as such.
std::string live_bytes_shown(const std::string &bytes);

// An address of the game, "0x" and at least eight hexadecimal digits.
std::string live_address(uintptr_t address);
