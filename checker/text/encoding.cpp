#include "checker/text/encoding.h"

#include "checker/text/utf8.h"

namespace {

constexpr size_t kSample = 4096;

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
    const size_t n = bytes.size() < kSample ? bytes.size() : kSample;
    size_t zeros = 0, others = 0, places = 0;
    *first_zero = 0;
    for (size_t i = 0; i + 1 < n; i += 2) {
        ++places;
        if (bytes[i + parity] == 0) {
            if (zeros++ == 0)
                *first_zero = i + parity;
        }
        if (bytes[i + 1 - parity] == 0)
            ++others;
    }
    return places >= 2 && zeros * 2 > places && others * 8 < places;
}

} // namespace

EncodingGuess encoding_guess(const std::vector<uint8_t> &bytes) {
    if (starts_with(bytes, {0xEF, 0xBB, 0xBF}))
        return {ENCODING_UTF8_MARK, 0};
    if (starts_with(bytes, {0xFF, 0xFE}))
        return {ENCODING_UTF16LE_MARK, 0};
    if (starts_with(bytes, {0xFE, 0xFF}))
        return {ENCODING_UTF16BE_MARK, 0};
    size_t zero;
    if (looks_utf16(bytes, 1, &zero))
        return {ENCODING_UTF16LE, zero};
    if (looks_utf16(bytes, 0, &zero))
        return {ENCODING_UTF16BE, zero};
    size_t first_wide = std::string::npos;
    for (size_t i = 0; i < bytes.size();) {
        uint32_t code;
        const size_t n = utf8_sequence(bytes.data(), bytes.size(), i, &code);
        if (n == 0)
            return {ENCODING_SHIFT_JIS, 0};
        if (n > 1 && first_wide == std::string::npos)
            first_wide = i;
        i += n;
    }
    if (first_wide != std::string::npos)
        return {ENCODING_UTF8, first_wide};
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
    default:
        return "Shift-JIS";
    }
}

bool encoding_is_utf16(TextEncoding encoding) {
    return encoding == ENCODING_UTF16LE_MARK || encoding == ENCODING_UTF16BE_MARK ||
           encoding == ENCODING_UTF16LE || encoding == ENCODING_UTF16BE;
}

std::vector<DecodedCharacter> encoding_decode(const std::vector<uint8_t> &bytes,
                                              TextEncoding encoding) {
    std::vector<DecodedCharacter> out;
    if (encoding_is_utf16(encoding)) {
        const bool big = encoding == ENCODING_UTF16BE_MARK || encoding == ENCODING_UTF16BE;
        const size_t start =
            encoding == ENCODING_UTF16LE_MARK || encoding == ENCODING_UTF16BE_MARK ? 2 : 0;
        const auto unit = [&](size_t i) -> uint32_t {
            return big ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
        };
        for (size_t i = start; i + 1 < bytes.size(); i += 2) {
            uint32_t code = unit(i);
            const size_t at = i;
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
    for (size_t i = encoding == ENCODING_UTF8_MARK ? 3 : 0; i < text.size();) {
        uint32_t code = 0xFFFD;
        size_t n = utf8_sequence(text, i, &code);
        if (n == 0) {
            code = 0xFFFD;
            n = 1;
        }
        out.push_back({code, i});
        i += n;
    }
    return out;
}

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
