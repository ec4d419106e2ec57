// What the player reads where lexmend writes: the text that holds a write,
// read as the game reads it (from its first byte to its terminating zero),
// and what the bytes a write runs over are. Platform-free, on copies of the
// game's regions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A text read back is cut at this many bytes: past it, it is no text a
// player reads.
constexpr uint32_t kLiveReadingLimit = 256;

// The text that holds data[at].
struct LiveHolder {
    uint32_t start;    // its first byte: after the last zero before at, and after
                       // any byte there that starts no character
    bool split;        // at is the second byte of a two-byte character
    uint32_t split_at; // that character's first byte, when split
};

LiveHolder live_holder(const uint8_t *data, uint32_t size, uint32_t at);

// The bytes from data[start] up to the next zero, at most kLiveReadingLimit;
// *cut (when given) tells whether the text went on past the limit or ran to
// the region's end without a zero.
std::string live_reading(const uint8_t *data, uint32_t size, uint32_t start, bool *cut = nullptr);

// The texts that begin after a zero in data[from..to): the offset of each
// run of characters up to a zero there (bytes that are not, are data).
std::vector<uint32_t> live_text_starts(const uint8_t *data, uint32_t size, uint32_t from,
                                       uint32_t to);

// What the bytes data[from..to) that a write runs over are.
struct LiveOverrun {
    bool data;                   // the game's data, not text
    std::string why;             // for data: what shows it; for text: ""
    bool split;                  // text whose last byte is the first of a two-byte character
    std::string split_character; // that character's bytes, when the second is in the region
    std::string text;            // for text: the bytes before any split character
};

// Whether a pointer-sized value is an address of the game's readable memory.
typedef bool (*LiveIsAddress)(void *context, uint64_t value);

// base is the region's address in the game, for the pointer-sized words at
// aligned addresses that the bytes overlap: one that is_address accepts makes
// the bytes data. So do a byte that starts no character and a one-byte
// character standing alone between zeros.
LiveOverrun live_overrun(const uint8_t *data, uint32_t size, uintptr_t base, uint32_t from,
                         uint32_t to, LiveIsAddress is_address, void *context);
