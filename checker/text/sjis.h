// Well-formed Shift-JIS (code page 932): single bytes 0x00-0x7F and
// 0xA1-0xDF; lead bytes 0x81-0x9F and 0xE0-0xFC, each with a second byte
// 0x40-0x7E or 0x80-0xFC.
#pragma once
#include <cstddef>
#include <string>

bool sjis_is_lead(unsigned char b);

// Bytes of the character at text[at]: 2 for a lead byte with a second byte
// that fits it, else 1 (a lone lead byte stands alone, so the byte after it
// is read as a character of its own).
size_t sjis_character_length(const std::string &text, size_t at);

// Whether the character of n bytes at text[at] is one Shift-JIS has a place
// for: a single byte 0x00-0x7F or 0xA1-0xDF, or a lead byte with its second
// byte. Whether the place holds a character is the code page's to say.
bool sjis_is_character(const std::string &text, size_t at, size_t n);

// Offset of the first byte that breaks the rule, or std::string::npos.
size_t sjis_first_invalid(const std::string &text);
size_t sjis_first_invalid(const char *text, size_t size);

// "byte 0xNN at column C" for a finding; C counts characters.
std::string sjis_describe_invalid(const std::string &text, size_t at);
