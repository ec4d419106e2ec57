/*
 * Gives the code page 932 bytes of one UTF-16 unit by lookup in a 65,536-entry table. The table is
 * built on the first call from iconv's CP932 conversion of every non-surrogate unit from 0x80 up.
 * Each entry is one byte below 0x100, a pair packed as lead << 8 | trail, or 0 when iconv gives no
 * character. profile_wide_to_sjis unpacks that entry into out.
 */
#include "checker/profile.h"

#include <iconv.h>

#include <vector>

namespace {

// One table for all 65,536 units, filled once: a call per character would cost an iconv
// round trip for every byte of a large file.
std::vector<uint16_t> build_table() {
    std::vector<uint16_t> table(0x10000, 0);
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return table;
    }
    for (uint32_t u = 0x80; u < 0x10000; u++) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        char sjis[4];
        char *src = in, *dst = sjis;
        size_t src_left = 2, dst_left = sizeof sjis;
        // Clears any shift state left by the previous unit.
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
    return table;
}

} // namespace

size_t profile_wide_to_sjis(uint16_t unit, char out[2]) {
    static const std::vector<uint16_t> table = build_table();
    const uint16_t code = table[unit];
    // 0 covers units below 0x80, surrogates and failed conversions alike.
    if (!code) {
        return 0;
    }
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}
