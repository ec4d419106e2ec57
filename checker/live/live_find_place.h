// What a place of a --find text is, read as the game reads its texts: the
// whole text, a part of a longer one, or no text of its own. Platform-free,
// on a copy of the game's region.
#pragma once
#include "checker/live/live_bounds.h"

#include <cstdint>
#include <string>
#include <vector>

enum LiveFindKind {
    LIVE_FIND_WHOLE,   // a text of its own: no more of the text holding it before or after
    LIVE_FIND_START,   // the start of a longer text
    LIVE_FIND_END,     // the end of a longer text
    LIVE_FIND_INSIDE,  // inside a longer text, neither its start nor its end
    LIVE_FIND_SPLIT,   // its first byte is the second byte of a two-byte character
    LIVE_FIND_UNENDED, // in a run that no zero ends within kLiveReadingLimit bytes
};

struct LiveFindPlace {
    LiveFindKind kind;
    uint32_t start;   // where the text that holds the place starts in the region
    std::string text; // that text, from start to its zero, cut at kLiveReadingLimit
    bool at_end;      // for LIVE_FIND_UNENDED: the run reaches the region's end
};

// The place of length bytes at data[at] in a region of size bytes.
LiveFindPlace live_find_place(const uint8_t *data, uint32_t size, uint32_t at, uint32_t length);

// The same, read with the texts of the region as their bounds give them
// (live_bounds_texts, address order): a place in one of them is judged
// against that text, so that a text the game points to is whole though
// other bytes stand right before it, and one that data follows at once is
// whole with no zero. A place that no bounded text holds is read by its
// zeros alone, as above.
LiveFindPlace live_find_place_bounded(const uint8_t *data, uint32_t size, uint32_t at,
                                      uint32_t length, const std::vector<LiveBoundedText> &texts);

// Whether lexmend's write can never land in a region of this protection
// (the names live_host_walk_all gives): Windows refuses WriteProcessMemory,
// lexmend's write, in read-only memory, and lexmend asks for no other
// protection first. Wine (8.0) lets such a write through.
bool live_find_never_written(const char *protection);
