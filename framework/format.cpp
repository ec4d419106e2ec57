#include "framework/format.h"
#include "framework/format_internal.h"
#include <climits>

// One engine writes through a FormatSink; the unbounded form is the same
// engine with a capacity no result reaches. The working state of a call is
// local to that call, so a kana mode never carries over and calls may overlap.

namespace {

// Widths beyond this act as "no room"; it keeps the arithmetic in range.
const int WIDTH_LIMIT = 100000000;

struct Formatter {
    FormatSink sink;
    const unsigned char *at; // next format byte
    int kana_mode;           // 0 unchanged, 1 katakana, 2 hiragana
    va_list args;
};

bool is_half_kana(unsigned char b) {
    return b >= 0xA0 && b <= 0xDF;
}

// Writes the character at *p as text is written from the format or a %s
// argument, and steps past it. A lead byte whose follower is the terminator
// is dropped rather than left to swallow whatever is written next.
void put_char(FormatSink *sink, int kana_mode, const unsigned char *&p) {
    unsigned char b = *p;
    if (b < 0x80) {
        sink_put(sink, b);
        p += 1;
    } else if (is_half_kana(b)) {
        if (kana_mode == 0)
            sink_put(sink, b);
        else
            sink_put2(sink, (kana_mode == 1 ? format_katakana : format_hiragana) + 2 * (b - 0xA0));
        p += 1;
    } else if (p[1] == 0) {
        p += 1;
    } else {
        sink_put2(sink, reinterpret_cast<const char *>(p));
        p += 2;
    }
}

// The bytes put_char will write for the whole text.
long long measure(const unsigned char *p, int kana_mode) {
    long long size = 0;
    while (*p != 0) {
        unsigned char b = *p;
        if (b < 0x80) {
            size += 1;
            p += 1;
        } else if (is_half_kana(b)) {
            size += kana_mode == 0 ? 1 : 2;
            p += 1;
        } else if (p[1] == 0) {
            p += 1;
        } else {
            size += 2;
            p += 2;
        }
    }
    return size;
}

void put_spaces(FormatSink *sink, long long count) {
    for (long long i = 0; i < count && !sink->full; ++i)
        sink_put(sink, ' ');
}

void format_text(Formatter &f, const char *arg, const NumberSpec &conv) {
    // A null argument is written as an empty text (padding still applies).
    const unsigned char *p = reinterpret_cast<const unsigned char *>(arg ? arg : "");
    long long size = measure(p, f.kana_mode);
    long long width = conv.width;
    if (!conv.left_align && size < width)
        put_spaces(&f.sink, width - size);
    // The width is a maximum too: copying stops once it is reached, so a
    // two-byte character crossing it is written whole.
    size_t start = f.sink.length;
    while (*p != 0 && !f.sink.full) {
        put_char(&f.sink, f.kana_mode, p);
        if (width > 0 && static_cast<long long>(f.sink.length - start) >= width)
            break;
    }
    if (conv.left_align && size < width)
        put_spaces(&f.sink, width - size);
}

// Reads a conversion after its '%' and writes it. Returns false when the
// format ends before a conversion letter; nothing is written for it then.
bool convert(Formatter &f) {
    NumberSpec conv = {false, false, false, false, -1};
    bool in_digits = false;
    for (;;) {
        unsigned char b = *f.at;
        if (b == 0)
            return false;
        ++f.at;
        if (b >= 0x61)
            b = static_cast<unsigned char>(b - 0x20);
        if (b >= '0' && b <= '9') {
            int digit = b - '0';
            if (!in_digits) {
                // A new run of digits replaces the width; a leading 0 sets zero fill.
                in_digits = true;
                if (digit == 0)
                    conv.zero_fill = true;
                conv.width = digit;
            } else if (conv.width < WIDTH_LIMIT) {
                conv.width = conv.width * 10 + digit;
            }
            continue;
        }
        in_digits = false;
        switch (b) {
        case '!':
            conv.full_width = true;
            break;
        case '-':
            conv.left_align = true;
            break;
        case '$':
            conv.is_signed = true;
            break;
        case 'C':
            sink_put(&f.sink, static_cast<unsigned char>(va_arg(f.args, int) & 0xFF));
            return true;
        case 'S':
            format_text(f, va_arg(f.args, const char *), conv);
            return true;
        case 'D':
            format_number(&f.sink, va_arg(f.args, unsigned), 10, conv);
            return true;
        case 'X':
            format_number(&f.sink, va_arg(f.args, unsigned), 16, conv);
            return true;
        default:
            break; // every other byte is skipped
        }
    }
}

int format_engine(char *dest, size_t capacity, const char *format, va_list args) {
    Formatter f;
    f.sink = {dest, capacity, 0, false};
    f.at = reinterpret_cast<const unsigned char *>(format ? format : "");
    f.kana_mode = 0;
    va_copy(f.args, args);
    while (!f.sink.full) {
        unsigned char b = *f.at;
        if (b == 0)
            break;
        if (b == '^') {
            ++f.at;
            if (*f.at == 0)
                break;
            sink_put(&f.sink, *f.at);
            ++f.at;
        } else if (b == '%') {
            ++f.at;
            if (!convert(f))
                break;
        } else if (b == '&' || b == '@' || b == '#') {
            f.kana_mode = b == '&' ? 0 : (b == '@' ? 1 : 2);
            ++f.at;
        } else {
            put_char(&f.sink, f.kana_mode, f.at);
        }
    }
    va_end(f.args);
    if (f.sink.full) {
        dest[0] = 0;
        return -1;
    }
    dest[f.sink.length] = 0;
    return static_cast<int>(f.sink.length);
}

} // namespace

int text_vformat(char *dest, const char *format, va_list args) {
    return format_engine(dest, static_cast<size_t>(INT_MAX), format, args);
}

int text_format(char *dest, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int n = text_vformat(dest, format, args);
    va_end(args);
    return n;
}

int text_vformat_bounded(char *dest, int capacity, const char *format, va_list args) {
    if (!dest || capacity <= 0)
        return -1;
    return format_engine(dest, static_cast<size_t>(capacity), format, args);
}

int text_format_bounded(char *dest, int capacity, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int n = text_vformat_bounded(dest, capacity, format, args);
    va_end(args);
    return n;
}
