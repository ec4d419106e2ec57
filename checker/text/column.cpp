#include "checker/text/column.h"

#include "checker/text/sjis.h"
#include "checker/text/utf8.h"

namespace {

// A lead byte with a second byte after it is one character; anything else
// is a byte of its own.
size_t sjis_size(unsigned char lead, size_t left, unsigned char next) {
    const bool trail = (next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC);
    return sjis_is_lead(lead) && left >= 2 && trail ? 2 : 1;
}

size_t mark_size(TextEncoding encoding) {
    switch (encoding) {
    case ENCODING_UTF8_MARK:
        return 3;
    case ENCODING_UTF16LE_MARK:
    case ENCODING_UTF16BE_MARK:
        return 2;
    case ENCODING_UTF32LE_MARK:
    case ENCODING_UTF32BE_MARK:
        return 4;
    default:
        return 0;
    }
}

uint16_t unit_at(const std::vector<uint8_t> &bytes, size_t at, bool big) {
    return big ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1])
               : static_cast<uint16_t>(bytes[at + 1] << 8 | bytes[at]);
}

// Any unit of UTF-32 is a character; a unit cut short by the file's end too.
uint32_t unit32_at(const std::vector<uint8_t> &bytes, size_t at, bool big) {
    uint32_t unit = 0;
    for (size_t k = 0; k < 4; ++k)
        unit |= static_cast<uint32_t>(bytes[at + k]) << (big ? 24 - 8 * k : 8 * k);
    return unit;
}

// EUC-JP: two bytes from 0xA1 to 0xFE, a half-width katakana after 0x8E, and
// a JIS X 0212 character after 0x8F are one character each.
size_t euc_size(const std::vector<uint8_t> &bytes, size_t at) {
    const size_t left = bytes.size() - at;
    const auto high = [&](size_t k) { return bytes[at + k] >= 0xA1 && bytes[at + k] <= 0xFE; };
    if (bytes[at] == 0x8F && left >= 3 && high(1) && high(2))
        return 3;
    if ((bytes[at] == 0x8E || high(0)) && left >= 2 && high(1))
        return 2;
    return 1;
}

// Bytes of the character at bytes[at] (at < bytes.size()), at least one.
size_t character_size(const std::vector<uint8_t> &bytes, size_t at, TextEncoding encoding) {
    const size_t left = bytes.size() - at;
    if (encoding_is_utf32(encoding))
        return left < 4 ? left : 4;
    if (encoding == ENCODING_EUC_JP)
        return euc_size(bytes, at);
    if (encoding_is_utf16(encoding)) {
        if (left < 2)
            return left;
        const bool big = encoding_is_big_endian(encoding);
        const uint16_t unit = unit_at(bytes, at, big);
        if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
            const uint16_t next = unit_at(bytes, at + 2, big);
            if (next >= 0xDC00 && next <= 0xDFFF)
                return 4;
        }
        return 2;
    }
    if (encoding == ENCODING_UTF8 || encoding == ENCODING_UTF8_MARK) {
        uint32_t code;
        const size_t n = utf8_sequence(bytes.data(), bytes.size(), at, &code);
        return n ? n : 1;
    }
    return sjis_size(bytes[at], left, left >= 2 ? bytes[at + 1] : 0);
}

} // namespace

int column_in_sjis(const std::string &line, size_t offset) {
    // The characters that end before offset; one that holds it is its column.
    int column = 1;
    for (size_t i = 0; i < line.size(); ++column) {
        i += sjis_size(static_cast<unsigned char>(line[i]), line.size() - i,
                       i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0);
        if (i > offset)
            break;
    }
    return column;
}

TextPosition column_position(const std::vector<uint8_t> &bytes, size_t offset,
                             TextEncoding encoding) {
    const size_t unit = encoding_unit_size(encoding);
    const bool big = encoding_is_big_endian(encoding);
    TextPosition p{1, 1};
    size_t i = offset > 0 ? mark_size(encoding) : 0;
    while (i < offset && i < bytes.size()) {
        bool feed = bytes[i] == '\n';
        if (unit == 2)
            feed = i + 1 < bytes.size() && unit_at(bytes, i, big) == '\n';
        else if (unit == 4)
            feed = i + 3 < bytes.size() && unit32_at(bytes, i, big) == '\n';
        if (feed) {
            ++p.line;
            p.column = 1;
            i += unit;
        } else {
            ++p.column;
            i += character_size(bytes, i, encoding);
        }
    }
    return p;
}
