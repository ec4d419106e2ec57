// Pieces shared by the formatter's files; not for use outside the formatter.
#pragma once
#include <cstddef>

// Output cursor with a capacity that includes the terminator. Bytes go in
// only while one byte stays free for the terminator; past that the sink is
// marked full and takes nothing more, so it never writes beyond capacity.
struct FormatSink {
    char *dest;
    size_t capacity;
    size_t length;
    bool full;
};

inline void sink_put(FormatSink *sink, unsigned char b) {
    if (sink->full)
        return;
    if (sink->length + 1 >= sink->capacity) {
        sink->full = true;
        return;
    }
    sink->dest[sink->length++] = static_cast<char>(b);
}

// Puts a two-byte character whole or not at all.
inline void sink_put2(FormatSink *sink, const char *pair) {
    if (sink->full)
        return;
    if (sink->length + 2 >= sink->capacity) {
        sink->full = true;
        return;
    }
    sink->dest[sink->length++] = pair[0];
    sink->dest[sink->length++] = pair[1];
}

// Byte 0xA0 + i becomes the two bytes at 2 * i of the table of its kana mode.
extern const char format_katakana[128];
extern const char format_hiragana[128];

enum { FORMAT_MINUS = 16, FORMAT_SPACE = 17 };
// Sixteen digits, minus sign, space: one byte each, or two in the full table.
extern const char format_digits_half[18];
extern const char format_digits_full[36];

struct NumberSpec {
    bool full_width;
    bool left_align;
    bool is_signed;
    bool zero_fill;
    int width; // -1 when none
};

void format_number(FormatSink *sink, unsigned value, unsigned base, const NumberSpec &conv);
