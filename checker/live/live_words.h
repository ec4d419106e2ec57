// Words that the lists of the live check share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// "+0x1F4": an offset in a region.
std::string live_offset_words(uint32_t offset);

// "83 81 83 43": bytes in hexadecimal.
std::string live_hex_bytes(const std::string &bytes);

// The bytes as Shift-JIS text in quotes ("\0" for a zero byte), or "" when
// they do not read as such.
std::string live_bytes_text(const std::string &bytes);

// "82 C2 00 41", followed by the bytes as Shift-JIS text in quotes ("\0" for
// a zero byte) when they read as such.
std::string live_bytes_shown(const std::string &bytes);

// An address of the game, "0x" and at least eight hexadecimal digits.
std::string live_address(uintptr_t address);

// "room 18 bytes: 17 with the terminating zero, 8 two-byte characters".
std::string live_room_words(uint32_t room);
// The same words added to *out, for a long listing.
void live_room_words_append(std::string *out, uint32_t room);

// A Shift-JIS text as UTF-8 in double quotes, for people.
std::string live_quoted(const std::string &sjis);

// A Shift-JIS text as a JSON string of UTF-8.
std::string live_json_text(const std::string &sjis);

// "the region at 0x01662000 (8192 bytes)".
std::string live_region_words(uintptr_t base, uint32_t size);

// Why a region is not copied: it is larger than kLiveCopyLimit.
std::string live_too_large_words(uintptr_t base, uint32_t size);
