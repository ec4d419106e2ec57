#include "checker/live/live_scan.h"

#include <cstring>

namespace {

enum ByteKind : uint8_t { KIND_ZERO, KIND_ASCII, KIND_KANA, KIND_LEAD, KIND_NONE };

struct Tables {
    uint8_t kind[256];
    bool trail[256];
    constexpr Tables() : kind(), trail() {
        for (int b = 0; b < 256; ++b) {
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            kind[b] = b == 0                   ? KIND_ZERO
                      : b >= 0x20 && b <= 0x7E ? KIND_ASCII
                      : b >= 0xA1 && b <= 0xDF ? KIND_KANA
                      : lead                   ? KIND_LEAD
                                               : KIND_NONE;
            trail[b] = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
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

uint32_t live_scan_room(const uint8_t *data, uint32_t size, uint32_t at, uint32_t length) {
    const uint32_t end = at + length;
    return skip_zeros(data, size, end) - at;
}

std::vector<LiveText> live_scan_texts(const uint8_t *data, uint32_t size, bool ascii) {
    std::vector<LiveText> texts;
    uint32_t i = 0;
    while (i < size) {
        const uint8_t kind = kTables.kind[data[i]];
        if (kind == KIND_ZERO) {
            i = skip_zeros(data, size, i);
            continue;
        }
        if (kind == KIND_NONE) {
            ++i;
            continue;
        }
        const uint32_t start = i;
        uint32_t chars = 0;
        bool wide = false; // a character that is not ASCII
        for (;;) {
            if (i >= size)
                break;
            const uint8_t k = kTables.kind[data[i]];
            if (k == KIND_ASCII) {
                ++i;
            } else if (k == KIND_KANA) {
                ++i;
                wide = true;
            } else if (k == KIND_LEAD && i + 1 < size && kTables.trail[data[i + 1]]) {
                i += 2;
                wide = true;
            } else {
                break;
            }
            ++chars;
        }
        if (i < size && data[i] == 0 && chars >= 2 && (wide || ascii)) {
            const uint32_t length = i - start;
            texts.push_back(
                LiveText{start, length, chars, live_scan_room(data, size, start, length)});
        }
        if (i == start)
            ++i; // a lead byte without its second byte starts nothing
    }
    return texts;
}

std::string live_room_words(uint32_t room) {
    const uint32_t bytes = room ? room - 1 : 0;
    return "room " + std::to_string(room) + (room == 1 ? " byte: " : " bytes: ") +
           std::to_string(bytes) + " with the terminating zero, " + std::to_string(bytes / 2) +
           (bytes / 2 == 1 ? " two-byte character" : " two-byte characters");
}
