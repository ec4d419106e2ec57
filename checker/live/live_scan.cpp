#include "checker/live/live_scan.h"

#include <cstring>

namespace {

enum ByteKind : uint8_t { KIND_ZERO, KIND_ASCII, KIND_KANA, KIND_LEAD, KIND_NONE };

struct Tables {
    uint8_t kind[256];
    bool trail[256];
    bool hard[256]; // in no character, in no place
    constexpr Tables() : kind(), trail(), hard() {
        for (int b = 0; b < 256; ++b) {
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            kind[b] = b == 0                   ? KIND_ZERO
                      : b >= 0x20 && b <= 0x7E ? KIND_ASCII
                      : b >= 0xA1 && b <= 0xDF ? KIND_KANA
                      : lead                   ? KIND_LEAD
                                               : KIND_NONE;
            trail[b] = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
            hard[b] = b < 0x20 || b == 0x7F || b > 0xFC;
        }
    }
};

constexpr Tables kTables;

// Zero bytes from data[i] on, eight at a time where they are aligned: a
// region is mostly zeros.
uint32_t skip_zeros(const uint8_t *data, uint32_t size, uint32_t i) {
    while (i < size && (i & 7) && data[i] == 0)
        ++i;
    while (size - i >= 8) {
        uint64_t word;
        memcpy(&word, data + i, 8);
        if (word)
            break;
        i += 8;
    }
    while (i < size && data[i] == 0)
        ++i;
    return i;
}

} // namespace

uint32_t live_scan_character(const uint8_t *data, uint32_t size, uint32_t i) {
    if (i >= size)
        return 0;
    switch (kTables.kind[data[i]]) {
    case KIND_ASCII:
    case KIND_KANA:
        return 1;
    case KIND_LEAD:
        return i + 1 < size && kTables.trail[data[i + 1]] ? 2 : 0;
    default:
        return 0;
    }
}

uint32_t live_scan_room(const uint8_t *data, uint32_t size, uint32_t at, uint32_t length) {
    const uint32_t end = at + length;
    return skip_zeros(data, size, end) - at;
}

std::vector<LiveText> live_scan_texts(const uint8_t *data, uint32_t size, bool ascii) {
    // A byte that no character holds in any place (a control byte, 0xFD-0xFF,
    // a zero) ends every run, and a run begins right after it. So only the
    // stretch between the last such byte and each zero can end in a text,
    // and only it is read character by character; the rest is passed by
    // memchr.
    std::vector<LiveText> texts;
    uint32_t floor = 0; // the first byte after the last zero handled
    while (floor < size) {
        const void *hit = memchr(data + floor, 0, size - floor);
        if (!hit)
            break;
        const uint32_t zero = static_cast<uint32_t>(static_cast<const uint8_t *>(hit) - data);
        uint32_t i = zero;
        while (i > floor && !kTables.hard[data[i - 1]])
            --i;
        // i is a character boundary: read the runs from it up to the zero.
        while (i < zero) {
            const uint32_t start = i;
            uint32_t chars = 0;
            bool wide = false; // a character that is not ASCII
            for (;;) {
                const uint8_t k = kTables.kind[data[i]];
                if (k == KIND_ASCII) {
                    ++i;
                } else if (k == KIND_KANA) {
                    ++i;
                    wide = true;
                } else if (k == KIND_LEAD && kTables.trail[data[i + 1]]) {
                    i += 2; // a trail byte is never zero, so i + 1 <= zero
                    wide = true;
                } else {
                    break;
                }
                ++chars;
            }
            if (i == zero && chars >= 2 && (wide || ascii))
                texts.push_back(LiveText{start, zero - start, chars,
                                         live_scan_room(data, size, start, zero - start)});
            if (i == start)
                ++i; // a byte that starts no character here
        }
        floor = skip_zeros(data, size, zero);
    }
    return texts;
}
