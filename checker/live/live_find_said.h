// What --find says: the game it read, each place of a text with what the
// place is and what lexmend's walk makes of it, and which texts a game that
// ended left unread. Platform-free: live_find.cpp gathers the facts.
#pragma once
#include "checker/live/live_find_place.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Places a text listing shows; the rest are counted.
constexpr size_t kLiveFindShown = 50;
// Places of one text kept, and listed in JSON; beyond them they are counted.
constexpr size_t kLiveFindKept = 100000;

// What lexmend's walk makes of a place.
enum LiveFindWalk {
    LIVE_FIND_TAKEN,         // the first place of the region the walk takes
    LIVE_FIND_QUOTED_FIRST,  // first in its region, behind a double quote: the region is given up
    LIVE_FIND_QUOTED_REGION, // in a region given up for its first place
    LIVE_FIND_AFTER_TAKEN,   // in the region taken, after the first place
    LIVE_FIND_BEYOND_TAKEN,  // in a region the walk never reaches
};

struct LiveFound {
    uintptr_t base;
    uint32_t size;
    const char *protection;
    uint32_t at;
    bool quoted;  // a double quote stands before it
    bool partial; // the region was read in part
    LiveFindWalk walk;
    LiveFindPlace place;
};

// One text's places, in address order.
struct LiveFindFacts {
    std::string text;              // Shift-JIS
    std::vector<LiveFound> places; // the first ones, as many as were kept
    size_t more = 0;               // places beyond them, counted only
    bool taken = false;            // a place is LIVE_FIND_TAKEN
    LiveFound taken_place{};       // that place, kept or not
};

// The game the list reads.
struct LiveFindGame {
    std::string exe;
    uint32_t pid;
    std::string folder; // "" when the system does not say
};

// The line at the top of the output.
std::string live_find_game_said(const LiveFindGame &game, bool as_json);

// One text's listing: text lines show the first kLiveFindShown places and
// count the rest; JSON lines give every place kept, then a summary.
std::string live_find_said(const LiveFindFacts &facts, bool as_json);

// A game that ended before every text was read: what goes on standard output
// (JSON only) and the reason for standard error, naming the texts not read
// (Shift-JIS). The listings printed before it stand.
struct LiveFindEnded {
    std::string out;
    std::string err;
};
LiveFindEnded live_find_ended_said(const std::vector<std::string> &unread, bool as_json);
