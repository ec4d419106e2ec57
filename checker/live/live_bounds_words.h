// The evidence that bounds a text, in words for people: "the game points
// here", "a pointer follows at +0x68", "zeros up to +0x90".
#pragma once
#include "checker/live/live_bounds.h"

#include <cstdint>
#include <string>

// What bounds the text's start; word is the game's pointer size.
std::string live_bounds_start_words(const LiveBoundedText &text, uint32_t word);
// What bounds its room.
std::string live_bounds_end_words(const LiveBoundedText &text);

// The same evidence as a name for JSON: "pointed", "region", "after-data",
// "after-zero", "after-byte"; and "zeros", "data", "pointed", "region".
const char *live_bounds_start_code(LiveStartEvidence start);
const char *live_bounds_end_code(LiveEndEvidence end);
