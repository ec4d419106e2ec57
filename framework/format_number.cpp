#include "framework/format_internal.h"

static void put_symbol(FormatSink *sink, int index, bool full_width) {
    if (full_width)
        sink_put2(sink, format_digits_full + 2 * index);
    else
        sink_put(sink, static_cast<unsigned char>(format_digits_half[index]));
}

void format_number(FormatSink *sink, unsigned value, unsigned base, const NumberSpec &conv) {
    bool negative = false;
    if (conv.is_signed && (value & 0x80000000u)) {
        // Negating in unsigned arithmetic keeps 0x80000000 defined: it stays 0x80000000 and prints
        // as 2147483648.
        value = 0u - value;
        negative = true;
    }
    // At most 10 decimal or 8 hexadecimal digits, least significant first.
    unsigned char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<unsigned char>(value % base);
        value /= base;
    } while (value != 0);

    int width = conv.width;
    if (width >= 0 && count > width) {
        // Too many digits: overflow markers only.
        for (int i = 0; i < width && !sink->full; ++i) {
            if (conv.full_width)
                sink_put2(sink, format_digits_full + 2 * FORMAT_MINUS);
            else
                sink_put(sink, '?');
        }
        return;
    }
    if (negative)
        put_symbol(sink, FORMAT_MINUS, conv.full_width);
    if (!conv.left_align) {
        // Index 0 of the digit table is the zero digit, so zero fill and space fill share
        // put_symbol.
        int fill = conv.zero_fill ? 0 : FORMAT_SPACE;
        for (int i = count; i < width && !sink->full; ++i)
            put_symbol(sink, fill, conv.full_width);
    }
    for (int i = count - 1; i >= 0; --i)
        put_symbol(sink, digits[i], conv.full_width);
    if (conv.left_align) {
        // Half-width spaces, twice as many for full-width digits.
        long long pad = width > count ? static_cast<long long>(width - count) : 0;
        if (conv.full_width)
            pad *= 2;
        for (long long i = 0; i < pad && !sink->full; ++i)
            sink_put(sink, ' ');
    }
}
