// Words that the lists of the live check share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// "+0x1F4": an offset in a region.
std::string live_offset_words(uint32_t offset);

// "83 81 83 43": bytes in hexadecimal.
std::string live_hex_bytes(const std::string &bytes);

// A Shift-JIS text as UTF-8 in double quotes, for people.
std::string live_quoted(const std::string &sjis);

// A Shift-JIS text as a JSON string of UTF-8.
std::string live_json_text(const std::string &sjis);

// "1 byte", "2 bytes".
std::string live_plural(size_t n, const char *one, const char *many);

// "the region at 0x01662000 (8192 bytes)".
std::string live_region_words(uintptr_t base, uint32_t size);

// Why a region is not copied: it is larger than kLiveCopyLimit.
std::string live_too_large_words(uintptr_t base, uint32_t size);
