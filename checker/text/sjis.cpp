/*
 * Classifies bytes with three range tests and steps through text with them. A lead byte takes the
 * next byte only when that byte fits as a second byte; otherwise it stands alone. The scan and the
 * column count in sjis_describe_invalid step the same way, so a reported column agrees with the
 * offset the scan found.
 */
#include "checker/text/sjis.h"

#include <cstdio>

bool sjis_is_lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

namespace {

bool is_trail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool is_single(unsigned char b) {
    return b <= 0x7F || (b >= 0xA1 && b <= 0xDF);
}

} // namespace

size_t sjis_character_length(const std::string &text, size_t at) {
    // A lead byte as the last byte of text fails the bounds test and counts as 1.
    return sjis_is_lead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                   is_trail(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

bool sjis_is_character(const std::string &text, size_t at, size_t n) {
    // A length of 2 is accepted without looking at the bytes; a length of 1 passes only for a
    // single-byte value, so a lone lead byte, 0x80, 0xA0 or 0xFD-0xFF fails.
    return n == 2 || is_single(static_cast<unsigned char>(text[at]));
}

size_t sjis_first_invalid(const std::string &text) {
    return sjis_first_invalid(text.data(), text.size());
}

size_t sjis_first_invalid(const char *text, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (is_single(b))
            continue;
        if (sjis_is_lead(b) && i + 1 < size && is_trail(static_cast<unsigned char>(text[i + 1]))) {
            ++i;
            continue;
        }
        return i;
    }
    return std::string::npos;
}

std::string sjis_describe_invalid(const std::string &text, size_t at) {
    // The column counts characters: a lead byte with its second byte is one.
    unsigned column = 1;
    // For bytes 41 82 A0 80 with at 3: 'A' steps 1, then 82 A0 steps 2, reaching 3 with column 3.
    for (size_t i = 0; i < at; ++column)
        i += sjis_is_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                     is_trail(static_cast<unsigned char>(text[i + 1]))
                 ? 2
                 : 1;
    char buffer[64];
    snprintf(buffer, sizeof buffer, "byte 0x%02X at column %u",
             static_cast<unsigned char>(text[at]), column);
    return buffer;
}
