/*
 * Gives the code page 932 bytes of one UTF-16 unit by lookup in a 65,536-entry table that
 * build_table fills on the first call. Every non-surrogate unit from 0x80 up goes through iconv,
 * then the best_fit entries overwrite what iconv gave. Each entry is one byte below 0x100, a pair
 * packed as lead << 8 | trail, or 0 for no character.
 */
#include "checker/profile/profile.h"

#include <iconv.h>

#include <vector>

namespace {

// Where the system's code page 932 conversion differs from iconv's: the best-fit characters
// it also maps (Latin letters to their base letter and the like), and five that it leaves to
// '?' (0 here). Measured unit by unit under Wine.
struct Fit {
    // code is packed like a table entry: below 0x100 one byte, above that a lead and trail pair,
    // and 0 marks a unit with no character.
    uint16_t unit, code;
};
const Fit best_fit[] = {
    {0x0080, 0x80},   {0x00A1, 0x21},   {0x00A6, 0x7C},   {0x00A9, 0x63},   {0x00AA, 0x61},
    {0x00AB, 0x81E1}, {0x00AD, 0x2D},   {0x00AE, 0x52},   {0x00AF, 0x8150}, {0x00B2, 0x32},
    {0x00B3, 0x33},   {0x00B5, 0x83CA}, {0x00B7, 0x8145}, {0x00B8, 0x8143}, {0x00B9, 0x31},
    {0x00BA, 0x6F},   {0x00BB, 0x81E2}, {0x00C0, 0x41},   {0x00C1, 0x41},   {0x00C2, 0x41},
    {0x00C3, 0x41},   {0x00C4, 0x41},   {0x00C5, 0x41},   {0x00C6, 0x41},   {0x00C7, 0x43},
    {0x00C8, 0x45},   {0x00C9, 0x45},   {0x00CA, 0x45},   {0x00CB, 0x45},   {0x00CC, 0x49},
    {0x00CD, 0x49},   {0x00CE, 0x49},   {0x00CF, 0x49},   {0x00D0, 0x44},   {0x00D1, 0x4E},
    {0x00D2, 0x4F},   {0x00D3, 0x4F},   {0x00D4, 0x4F},   {0x00D5, 0x4F},   {0x00D6, 0x4F},
    {0x00D8, 0x4F},   {0x00D9, 0x55},   {0x00DA, 0x55},   {0x00DB, 0x55},   {0x00DC, 0x55},
    {0x00DD, 0x59},   {0x00DE, 0x54},   {0x00DF, 0x73},   {0x00E0, 0x61},   {0x00E1, 0x61},
    {0x00E2, 0x61},   {0x00E3, 0x61},   {0x00E4, 0x61},   {0x00E5, 0x61},   {0x00E6, 0x61},
    {0x00E7, 0x63},   {0x00E8, 0x65},   {0x00E9, 0x65},   {0x00EA, 0x65},   {0x00EB, 0x65},
    {0x00EC, 0x69},   {0x00ED, 0x69},   {0x00EE, 0x69},   {0x00EF, 0x69},   {0x00F0, 0x64},
    {0x00F1, 0x6E},   {0x00F2, 0x6F},   {0x00F3, 0x6F},   {0x00F4, 0x6F},   {0x00F5, 0x6F},
    {0x00F6, 0x6F},   {0x00F8, 0x6F},   {0x00F9, 0x75},   {0x00FA, 0x75},   {0x00FB, 0x75},
    {0x00FC, 0x75},   {0x00FD, 0x79},   {0x00FE, 0x74},   {0x00FF, 0x79},   {0x2014, 0},
    {0x2016, 0},      {0x203E, 0},      {0x2212, 0},      {0x301C, 0},      {0x3094, 0x8394},
    {0xF8F0, 0xA0},   {0xF8F1, 0xFD},   {0xF8F2, 0xFE},   {0xF8F3, 0xFF},
};

// One table for all 65,536 units, filled once: a call per character would cost an iconv
// round trip for every byte of a large file.
std::vector<uint16_t> build_table() {
    std::vector<uint16_t> table(0x10000, 0);
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    // The table comes back all zero, before the best_fit entries are applied too, so every lookup
    // then gives 0.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return table;
    }
    for (uint32_t u = 0x80; u < 0x10000; u++) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        // The unit as two little-endian bytes, matching the UTF-16LE the descriptor was opened
        // for.
        char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        char sjis[4];
        char *src = in, *dst = sjis;
        size_t src_left = 2, dst_left = sizeof sjis;
        // Resets the shift state, so no unit's conversion carries over into the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) {
            continue;
        }
        const size_t n = sizeof sjis - dst_left;
        const auto b0 = static_cast<unsigned char>(sjis[0]);
        const auto b1 = static_cast<unsigned char>(sjis[1]);
        if (n == 1) {
            table[u] = b0;
        } else if (n == 2) {
            table[u] = static_cast<uint16_t>(b0 << 8 | b1);
        }
    }
    iconv_close(cd);
    // Applied after iconv, so each best_fit entry wins over iconv's result, and an entry of 0
    // removes the unit from the table.
    for (const Fit &f : best_fit) {
        table[f.unit] = f.code;
    }
    return table;
}

} // namespace

size_t profile_wide_to_sjis(uint16_t unit, char out[2]) {
    static const std::vector<uint16_t> table = build_table();
    const uint16_t code = table[unit];
    if (!code) {
        return 0;
    }
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    // A pair is split high byte first: 0x8394 writes 83, then 94.
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}
