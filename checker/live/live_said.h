// What the live check says of one write of the script: where it lands and its
// room, what the player reads after every write, and the damage it does.
// Platform-free: the forecast (live_forecast.cpp) gathers the facts and live_findings.cpp places
// the findings at their lines.
#pragma once
#include "checker/finding.h"
#include "checker/live/live_after.h"
#include "checker/live/live_over_data.h"
#include "checker/live/live_reading.h"
#include "checker/live/live_room.h"

#include <cstdint>
#include <string>
#include <vector>

struct LiveWriteFacts {
    uintptr_t base;      // the region lexmend takes for the block
    uint32_t size;       // its bytes
    uint32_t at;         // the hit's offset there
    uint32_t element_at; // the element text's offset there
    std::string key;     // the record's text (Shift-JIS)
    std::string text;    // its replacement (Shift-JIS)
    LiveRoom room;
    LiveOverrun overrun; // the bytes after the room that the write covers
    LiveAfter after;
    // The earlier write whose replacement the hit lands inside, when after.into says so.
    int earlier_line = 0;
    uintptr_t earlier_address = 0;
    std::string earlier_text;
    // The data words (word bytes each) that the write covers where the room
    // does not already call them data.
    uint32_t word = 4;
    std::vector<LiveDataWord> over_data;
    // What the write's zero leaves of the old text after every write, when it
    // reads as a text of its own (tail_piece not empty); or the trailing
    // blanks that cover it.
    std::string tail_piece, old_text;
    uintptr_t tail_address = 0;
    uint32_t old_length = 0, tail_blanks = 0;
    uint32_t covering_blanks = 0;
};

// A finding without its place: the run adds it at the record's line, at the
// key or, with at_value, at the value.
struct LiveSaid {
    Rule rule;
    bool at_value;
    std::string message;
    std::vector<FindingField> fields;
};

// live-write or live-overwrite, then each damage finding of the write, the
// data it covers and the tail it leaves.
std::vector<LiveSaid> live_write_said(const LiveWriteFacts &facts);
