// Which encoding a text file was saved in, as far as its bytes tell: the
// programs read Shift-JIS, and an editor's default is often UTF-8 or UTF-16.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum TextEncoding {
    ENCODING_SHIFT_JIS, // or plain ASCII, or bytes that are no other encoding
    ENCODING_UTF8_MARK,
    ENCODING_UTF8,
    ENCODING_UTF16LE_MARK,
    ENCODING_UTF16BE_MARK,
    ENCODING_UTF16LE,
    ENCODING_UTF16BE,
};

struct EncodingGuess {
    TextEncoding encoding;
    size_t sign; // offset of the first byte that shows it (the mark, a zero byte, a sequence)
};

// UTF-8 without a mark: well-formed UTF-8 holding at least one sequence of
// two or more bytes. UTF-16 without a mark: a zero byte in most of the odd
// (little-endian) or even (big-endian) places of its first 4 KiB.
EncodingGuess encoding_guess(const std::vector<uint8_t> &bytes);

// "UTF-8 with a byte-order mark" and the like.
const char *encoding_name(TextEncoding encoding);

bool encoding_is_utf16(TextEncoding encoding);

// The file's characters as UTF-8 (the mark left out), for a UTF-8 or UTF-16
// file; each character also gets the offset of its first byte in the file.
// A UTF-16 unit that pairs with none becomes U+FFFD.
struct DecodedCharacter {
    uint32_t code;
    size_t offset;
};
std::vector<DecodedCharacter> encoding_decode(const std::vector<uint8_t> &bytes,
                                              TextEncoding encoding);

// code as UTF-8.
std::string encoding_utf8_of(uint32_t code);
