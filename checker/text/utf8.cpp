/*
 * Decodes one sequence from its first byte's range, which fixes the length, the payload bits and
 * the least code point that length may hold. Every failed check returns 0 and leaves *code as it
 * was.
 */
#include "checker/text/utf8.h"

size_t utf8_sequence(const std::string &text, size_t at, uint32_t *code) {
    return utf8_sequence(reinterpret_cast<const uint8_t *>(text.data()), text.size(), at, code);
}

size_t utf8_sequence(const uint8_t *text, size_t size, size_t at, uint32_t *code) {
    const auto byte = [text](size_t i) { return text[i]; };
    const unsigned char first = byte(at);
    if (first < 0x80) {
        *code = first;
        return 1;
    }
    size_t length;
    uint32_t value, least;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, value = first & 0x1F, least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, value = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, value = first & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // The whole sequence must fit before any continuation byte is read.
    if (at + length > size)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(at + i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below least 0x800, so it is refused as overlong.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}
