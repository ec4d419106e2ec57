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
    ENCODING_EUC_JP,
    ENCODING_ISO2022JP, // "JIS": 7 bits, escape sequences switch the character sets
    ENCODING_UTF32LE_MARK,
    ENCODING_UTF32BE_MARK,
    ENCODING_UTF32LE,
    ENCODING_UTF32BE,
    ENCODING_UTF7,
};

struct EncodingGuess {
    TextEncoding encoding;
    size_t sign; // offset of the first byte that shows it (the mark, a zero byte, a sequence)
};

// UTF-8 without a mark: well-formed UTF-8 holding at least one sequence of
// two or more bytes. UTF-16 without a mark: a zero byte in most of the odd
// (little-endian) or even (big-endian) places of its first 4 KiB. UTF-32
// without a mark: every unit of the first 4 KiB below U+110000 and most with
// a zero third byte. ISO-2022-JP: no byte from 0x80 up and an escape sequence
// that switches to a Japanese character set. EUC-JP: every byte from 0x80 up
// in a well-formed EUC-JP sequence, and either the file is no well-formed
// Shift-JIS or a quarter or more of its two-byte characters are kana or
// Japanese punctuation (rows 1, 4 and 5), which Shift-JIS would read as runs
// of half-width katakana with a comma or dot at every other place. UTF-7: no
// byte from 0x80 up and a "+" run of base64 that decodes exactly, without
// bits left over, into characters beyond ASCII, one of them Japanese.
EncodingGuess encoding_guess(const std::vector<uint8_t> &bytes);

// The name iconv knows the encoding by, for the conversion a finding gives
// (of the mark-less UTF-16 and UTF-32, the byte order's own).
const char *encoding_iconv_name(TextEncoding encoding);

bool encoding_is_utf32(TextEncoding encoding);

// Bytes per unit: 1, 2 (UTF-16) or 4 (UTF-32).
size_t encoding_unit_size(TextEncoding encoding);

// Whether the encoding puts the highest byte of a unit first.
bool encoding_is_big_endian(TextEncoding encoding);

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
