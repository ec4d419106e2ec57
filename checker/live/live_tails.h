// What is left of the game's old texts once every write of a forecast is
// made: a replacement shorter than the text it replaces puts its zero inside
// that text, and the rest of the old text, up to its own zero, still reads as
// a text of its own to a game that reads its items one after another.
// Platform-free, on the forecast's copies of the regions.
#pragma once
#include "checker/live/live_bounds.h"
#include "checker/live/live_forecast.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LiveTail {
    size_t write;         // among the forecast's writes: the one whose zero leaves it
    uintptr_t address;    // the piece's first byte, right after that zero
    std::string piece;    // the piece as it reads after every write (Shift-JIS)
    std::string old_text; // the old text that held the write, just before it (Shift-JIS)
    uint32_t old_length;  // the old text's bytes from the hit on: the value's length that covers it
    uint32_t blanks;      // the trailing blanks the value needs to reach that length
};

// A write whose replacement ends in blanks that cover what the same
// replacement without them would leave.
struct LiveTailCovered {
    size_t write;
    uint32_t blanks;
};

struct LiveTails {
    std::vector<LiveTail> tails;          // in the order of the writes
    std::vector<LiveTailCovered> covered; // in the order of the writes
};

// The old text ends at its zero, or where a data word of its block's bounds
// (word bytes each; bounds may be empty) begins: a pointer whose first byte
// reads as a letter is no rest of a text.
LiveTails live_tails(const LiveForecast &forecast, const std::vector<LiveBounds> &bounds,
                     uint32_t word);
