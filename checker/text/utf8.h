// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The length (1 to 4) of the well-formed sequence at text[at], or 0 when the
// byte there starts none; *code gets its code point.
size_t utf8_sequence(const std::string &text, size_t at, uint32_t *code);

// The same over size bytes at text.
size_t utf8_sequence(const uint8_t *text, size_t size, size_t at, uint32_t *code);
