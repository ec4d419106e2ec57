/*
 * Guesses the encoding of a script's bytes and gives names, sizes and a decoder for the encodings
 * it knows. encoding_guess tries a series of tests in order. First come byte-order marks. Next,
 * UTF-32 and UTF-16 are judged by where zero bytes fall in the first 4096 bytes. Then ISO-2022-JP
 * escapes and UTF-7 runs are sought in 7-bit text, then the whole file is checked as UTF-8. The
 * fallback is EUC-JP or Shift-JIS. Each guess carries the offset where its evidence starts, or 0
 * when a mark or the fallback decided it.
 */
#include "checker/text/encoding.h"

#include "checker/text/sjis.h"
#include "checker/text/utf8.h"

namespace {

// Bounds the UTF-16 and UTF-32 tests to the start of a large file.
constexpr size_t kSample = 4096;

// False when the bytes are shorter than the mark.
bool starts_with(const std::vector<uint8_t> &bytes, std::initializer_list<uint8_t> mark) {
    if (bytes.size() < mark.size())
        return false;
    size_t i = 0;
    for (uint8_t b : mark)
        if (bytes[i++] != b)
            return false;
    return true;
}

// Zero bytes in most of the places of one parity, few in the other.
bool looks_utf16(const std::vector<uint8_t> &bytes, size_t parity, size_t *first_zero) {
    // Parity 1 is little-endian, where ASCII text has a zero as the second byte of each pair. For
    // "A\0B\0" there are 2 places and 2 zeros at odd offsets and none at even ones, so the result
    // is true with *first_zero 1.
    const size_t n = bytes.size() < kSample ? bytes.size() : kSample;
    size_t zeros = 0, others = 0, places = 0;
    *first_zero = 0;
    // A trailing odd byte is not looked at.
    for (size_t i = 0; i + 1 < n; i += 2) {
        ++places;
        if (bytes[i + parity] == 0) {
            if (zeros++ == 0)
                *first_zero = i + parity;
        }
        if (bytes[i + 1 - parity] == 0)
            ++others;
    }
    // More than half the places must be zero, under one in eight of the other places may be zero,
    // and there must be at least two pairs.
    return places >= 2 && zeros * 2 > places && others * 8 < places;
}

// Units of four bytes below U+110000, the first of each in a plane (its
// third byte, little-endian) zero in most of them.
bool looks_utf32(const std::vector<uint8_t> &bytes, bool big, size_t start, size_t *first) {
    const size_t n = bytes.size() < kSample ? bytes.size() : kSample;
    // The whole file must be a multiple of four bytes, and the sample must hold at least two units
    // after start.
    if (bytes.size() % 4 != 0 || n < start + 8)
        return false;
    size_t units = 0, bmp = 0;
    for (size_t i = start; i + 3 < n; i += 4) {
        const uint8_t top = big ? bytes[i] : bytes[i + 3];
        const uint8_t plane = big ? bytes[i + 1] : bytes[i + 2];
        // A nonzero top byte or a plane above 0x10 is beyond U+10FFFF, and one such unit rejects
        // the file.
        if (top != 0 || plane > 0x10)
            return false;
        ++units;
        if (plane == 0)
            ++bmp;
    }
    *first = start;
    // *first is always start. True when more than half the units lie in plane 0.
    return bmp * 2 > units;
}

bool in(uint8_t b, uint8_t low, uint8_t high) {
    return b >= low && b <= high;
}

// An escape sequence of ISO-2022-JP (and its -3 and half-width kana forms)
// that switches to a Japanese set: ESC $ @, ESC $ B, ESC $ ( O/P/Q/D,
// ESC ( I, ESC ( J.
bool jis_escape(const std::vector<uint8_t> &bytes, size_t at) {
    // is() checks the index, so a sequence cut off by the end of the bytes simply does not match.
    const auto is = [&bytes](size_t i, char c) { return i < bytes.size() && bytes[i] == c; };
    if (!is(at, 0x1B))
        return false;
    if (is(at + 1, '$'))
        return is(at + 2, '@') || is(at + 2, 'B') ||
               (is(at + 2, '(') &&
                (is(at + 3, 'O') || is(at + 3, 'P') || is(at + 3, 'Q') || is(at + 3, 'D')));
    return is(at + 1, '(') && (is(at + 2, 'I') || is(at + 2, 'J'));
}

bool looks_iso2022jp(const std::vector<uint8_t> &bytes, size_t *first) {
    bool found = false;
    // Any byte of 0x80 or above rules the form out. The offset of the first escape is kept.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] >= 0x80)
            return false;
        if (!found && jis_escape(bytes, i)) {
            found = true;
            *first = i;
        }
    }
    return found;
}

int base64_value(uint8_t c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Kana and CJK symbols, CJK ideographs, and halfwidth and fullwidth forms.
bool japanese(uint32_t unit) {
    return (unit >= 0x3000 && unit <= 0x30FF) || (unit >= 0x3400 && unit <= 0x9FFF) ||
           (unit >= 0xFF00 && unit <= 0xFFEF);
}

// Whether the base64 run from `at` is a UTF-7 shifted run of characters
// beyond ASCII, one of them Japanese.
bool utf7_run(const std::vector<uint8_t> &bytes, size_t at) {
    // bits keeps at most 22 bits. Each 16 bits collected form one UTF-16 unit. In "+MKI", the
    // values 12, 10 and 8 give 18 bits; the top 16 make 0x30A2, a katakana, and 2 zero bits are
    // left, so the run passes.
    uint32_t bits = 0, count = 0;
    bool wide = false;
    size_t i = at;
    for (; i < bytes.size() && base64_value(bytes[i]) >= 0; ++i) {
        bits = (bits << 6 | static_cast<uint32_t>(base64_value(bytes[i]))) & 0x3FFFFF;
        count += 6;
        if (count >= 16) {
            count -= 16;
            const uint32_t unit = bits >> count & 0xFFFF;
            // A unit below 0x80 rejects the run. For example, "+ABC" gives 0x10, so ordinary text
            // after a plus fails.
            if (unit < 0x80)
                return false;
            wide = wide || japanese(unit);
        }
    }
    // Needs at least three base64 characters, fewer than 6 leftover bits that are all zero, and
    // one Japanese unit.
    return i - at >= 3 && count < 6 && (bits & ((1u << count) - 1)) == 0 && wide;
}

bool looks_utf7(const std::vector<uint8_t> &bytes, size_t *first) {
    bool found = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A zero or a byte with the high bit set rules out UTF-7.
        if (bytes[i] >= 0x80 || bytes[i] == 0)
            return false;
        if (!found && bytes[i] == '+' && utf7_run(bytes, i + 1)) {
            found = true;
            *first = i;
        }
    }
    return found;
}

// See encoding_guess.
bool looks_euc_jp(const std::vector<uint8_t> &bytes, size_t *first) {
    size_t pairs = 0, kana = 0;
    // Walks the bytes as EUC-JP; any byte that fits no form makes the result false.
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        size_t n = 1;
        if (b < 0x80) {
            n = 1;
        } else if (in(b, 0xA1, 0xFE) && i + 1 < bytes.size() && in(bytes[i + 1], 0xA1, 0xFE)) {
            n = 2;
            // Lead bytes 0xA1, 0xA4 and 0xA5 are the punctuation, hiragana and katakana rows of
            // JIS X 0208.
            if (b == 0xA1 || b == 0xA4 || b == 0xA5)
                ++kana;
        } else if (b == 0x8E && i + 1 < bytes.size() && in(bytes[i + 1], 0xA1, 0xDF)) {
            n = 2;
        } else if (b == 0x8F && i + 2 < bytes.size() && in(bytes[i + 1], 0xA1, 0xFE) &&
                   in(bytes[i + 2], 0xA1, 0xFE)) {
            n = 3;
        } else {
            return false;
        }
        // *first is the offset of the first character longer than one byte.
        if (n > 1 && pairs++ == 0)
            *first = i;
        i += n;
    }
    if (pairs == 0)
        return false;
    // EUC-JP wins when the bytes are not valid Shift-JIS, or when at least two pairs, and a
    // quarter of them, fall in the kana rows. For example, 2 kana pairs out of 8 gives 2*4 = 8 ≥
    // 8.
    return sjis_first_invalid(reinterpret_cast<const char *>(bytes.data()), bytes.size()) !=
               std::string::npos ||
           (kana >= 2 && kana * 4 >= pairs);
}

} // namespace

EncodingGuess encoding_guess(const std::vector<uint8_t> &bytes) {
    if (starts_with(bytes, {0xEF, 0xBB, 0xBF}))
        return {ENCODING_UTF8_MARK, 0};
    // Checked before the UTF-16LE mark, which is the first two bytes of this one.
    if (starts_with(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return {ENCODING_UTF32LE_MARK, 0};
    if (starts_with(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return {ENCODING_UTF32BE_MARK, 0};
    if (starts_with(bytes, {0xFF, 0xFE}))
        return {ENCODING_UTF16LE_MARK, 0};
    if (starts_with(bytes, {0xFE, 0xFF}))
        return {ENCODING_UTF16BE_MARK, 0};
    size_t zero;
    // UTF-32 goes first. Its zero bytes would also fit the UTF-16 pattern.
    if (looks_utf32(bytes, false, 0, &zero))
        return {ENCODING_UTF32LE, zero};
    if (looks_utf32(bytes, true, 0, &zero))
        return {ENCODING_UTF32BE, zero};
    if (looks_utf16(bytes, 1, &zero))
        return {ENCODING_UTF16LE, zero};
    if (looks_utf16(bytes, 0, &zero))
        return {ENCODING_UTF16BE, zero};
    size_t sign;
    // The 7-bit forms go before UTF-8, since 7-bit text is valid UTF-8 too.
    if (looks_iso2022jp(bytes, &sign))
        return {ENCODING_ISO2022JP, sign};
    if (looks_utf7(bytes, &sign))
        return {ENCODING_UTF7, sign};
    size_t first_wide = std::string::npos;
    for (size_t i = 0; i < bytes.size();) {
        uint32_t code;
        const size_t n = utf8_sequence(bytes.data(), bytes.size(), i, &code);
        // The first byte that is not valid UTF-8 hands the choice to EUC-JP or Shift-JIS.
        if (n == 0)
            return looks_euc_jp(bytes, &sign) ? EncodingGuess{ENCODING_EUC_JP, sign}
                                              : EncodingGuess{ENCODING_SHIFT_JIS, 0};
        if (n > 1 && first_wide == std::string::npos)
            first_wide = i;
        i += n;
    }
    if (first_wide != std::string::npos)
        return {ENCODING_UTF8, first_wide};
    // Text with no sequence longer than one byte counts as Shift-JIS at offset 0.
    return {ENCODING_SHIFT_JIS, 0};
}

const char *encoding_name(TextEncoding encoding) {
    switch (encoding) {
    case ENCODING_UTF8_MARK:
        return "UTF-8 with a byte-order mark";
    case ENCODING_UTF8:
        return "UTF-8 without a byte-order mark";
    case ENCODING_UTF16LE_MARK:
        return "UTF-16 (little-endian) with a byte-order mark";
    case ENCODING_UTF16BE_MARK:
        return "UTF-16 (big-endian) with a byte-order mark";
    case ENCODING_UTF16LE:
        return "UTF-16 (little-endian) without a byte-order mark";
    case ENCODING_UTF16BE:
        return "UTF-16 (big-endian) without a byte-order mark";
    case ENCODING_EUC_JP:
        return "EUC-JP";
    case ENCODING_ISO2022JP:
        return "ISO-2022-JP (\"JIS\")";
    case ENCODING_UTF7:
        return "UTF-7";
    case ENCODING_UTF32LE_MARK:
        return "UTF-32 (little-endian) with a byte-order mark";
    case ENCODING_UTF32BE_MARK:
        return "UTF-32 (big-endian) with a byte-order mark";
    case ENCODING_UTF32LE:
        return "UTF-32 (little-endian) without a byte-order mark";
    case ENCODING_UTF32BE:
        return "UTF-32 (big-endian) without a byte-order mark";
    // Covers ENCODING_SHIFT_JIS and any value not named above.
    default:
        return "Shift-JIS";
    }
}

const char *encoding_iconv_name(TextEncoding encoding) {
    switch (encoding) {
    // The marked forms get plain "UTF-16" or "UTF-32", so the converter reads the byte order from
    // the mark.
    case ENCODING_UTF16LE_MARK:
    case ENCODING_UTF16BE_MARK:
        return "UTF-16";
    case ENCODING_UTF16LE:
        return "UTF-16LE";
    case ENCODING_UTF16BE:
        return "UTF-16BE";
    case ENCODING_UTF32LE_MARK:
    case ENCODING_UTF32BE_MARK:
        return "UTF-32";
    case ENCODING_UTF32LE:
        return "UTF-32LE";
    case ENCODING_UTF32BE:
        return "UTF-32BE";
    // The forms with the code page's own extensions (circled numbers and the like).
    case ENCODING_EUC_JP:
        return "EUC-JP-MS";
    case ENCODING_ISO2022JP:
        return "ISO-2022-JP-3";
    case ENCODING_UTF7:
        return "UTF-7";
    case ENCODING_SHIFT_JIS:
        return "CP932";
    // Both UTF-8 forms.
    default:
        return "UTF-8";
    }
}

bool encoding_is_utf32(TextEncoding encoding) {
    return encoding == ENCODING_UTF32LE_MARK || encoding == ENCODING_UTF32BE_MARK ||
           encoding == ENCODING_UTF32LE || encoding == ENCODING_UTF32BE;
}

size_t encoding_unit_size(TextEncoding encoding) {
    return encoding_is_utf32(encoding) ? 4 : encoding_is_utf16(encoding) ? 2 : 1;
}

bool encoding_is_big_endian(TextEncoding encoding) {
    return encoding == ENCODING_UTF16BE_MARK || encoding == ENCODING_UTF16BE ||
           encoding == ENCODING_UTF32BE_MARK || encoding == ENCODING_UTF32BE;
}

bool encoding_is_utf16(TextEncoding encoding) {
    return encoding == ENCODING_UTF16LE_MARK || encoding == ENCODING_UTF16BE_MARK ||
           encoding == ENCODING_UTF16LE || encoding == ENCODING_UTF16BE;
}

// Each character carries the offset of its first byte. Any encoding that is not UTF-16 goes
// through the UTF-8 path.
std::vector<DecodedCharacter> encoding_decode(const std::vector<uint8_t> &bytes,
                                              TextEncoding encoding) {
    std::vector<DecodedCharacter> out;
    if (encoding_is_utf16(encoding)) {
        const bool big = encoding == ENCODING_UTF16BE_MARK || encoding == ENCODING_UTF16BE;
        // The marked forms skip the 2-byte mark.
        const size_t start =
            encoding == ENCODING_UTF16LE_MARK || encoding == ENCODING_UTF16BE_MARK ? 2 : 0;
        const auto unit = [&](size_t i) -> uint32_t {
            return big ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
        };
        // A trailing odd byte makes no character.
        for (size_t i = start; i + 1 < bytes.size(); i += 2) {
            uint32_t code = unit(i);
            const size_t at = i;
            // A high surrogate followed by a low one makes one character. For example, D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
                unit(i + 2) <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
                i += 2;
            } else if (code >= 0xD800 && code <= 0xDFFF) {
                code = 0xFFFD;
            }
            out.push_back({code, at});
        }
        return out;
    }
    const std::string text(bytes.begin(), bytes.end());
    // UTF-8 with a mark skips its 3 bytes.
    for (size_t i = encoding == ENCODING_UTF8_MARK ? 3 : 0; i < text.size();) {
        uint32_t code = 0xFFFD;
        size_t n = utf8_sequence(text, i, &code);
        // A byte that starts no valid sequence becomes U+FFFD, and decoding moves on by one byte.
        if (n == 0) {
            code = 0xFFFD;
            n = 1;
        }
        out.push_back({code, i});
        i += n;
    }
    return out;
}

// 0x30A2 becomes E3 82 A2: 0xE0|0x3, then 0x80|0x02, then 0x80|0x22.
std::string encoding_utf8_of(uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}
