// Well-formed Shift-JIS (code page 932): single bytes 0x00-0x7F and
// 0xA1-0xDF; lead bytes 0x81-0x9F and 0xE0-0xFC, each with a second byte
// 0x40-0x7E or 0x80-0xFC.
#pragma once
#include <cstddef>
#include <string>

bool sjis_is_lead(unsigned char b);

// Offset of the first byte that breaks the rule, or std::string::npos.
size_t sjis_first_invalid(const std::string &text);

// "byte 0xNN at column C" for a finding; C counts characters.
std::string sjis_describe_invalid(const std::string &text, size_t at);
