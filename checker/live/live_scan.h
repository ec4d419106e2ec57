// The texts of a region of the game's memory, and the room each one has:
// platform-free, so that it is tested and fuzzed natively.
//
// The rule: a text is a run of characters ended by a zero byte, at least two
// characters long, holding at least one that is not ASCII (with ascii set,
// runs of ASCII alone count too). A character is printable ASCII (0x20-0x7E),
// a half-width katakana (0xA1-0xDF) or a two-byte Shift-JIS character (lead
// 0x81-0x9F or 0xE0-0xFC, second byte 0x40-0x7E or 0x80-0xFC). The region is
// read from its first byte on; a byte that starts no character ends a run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LiveText {
    uint32_t offset; // of its first byte in the region
    uint32_t length; // its bytes, without the terminating zero
    uint32_t chars;  // its characters
    uint32_t room;   // its bytes and the zero bytes after it, up to the next byte that is not zero
                     // or the region's end
};

// The bytes of the character that starts at data[i] under the rule above (1
// or 2), or 0 when none starts there.
uint32_t live_scan_character(const uint8_t *data, uint32_t size, uint32_t i);

// Every text of data[0..size) in address order.
std::vector<LiveText> live_scan_texts(const uint8_t *data, uint32_t size, bool ascii);

// The room of the length bytes at data[at]: those bytes and the zeros after
// them, within the region. at + length must not pass size.
uint32_t live_scan_room(const uint8_t *data, uint32_t size, uint32_t at, uint32_t length);
