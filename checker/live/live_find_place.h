// What a place of a --find text is, read as the game reads its texts: the
// whole text, a part of a longer one, or no text of its own. Platform-free,
// on a copy of the game's region.
#pragma once
#include <cstdint>
#include <string>

enum LiveFindKind {
    LIVE_FIND_WHOLE,   // a text of its own: it starts after a zero and a zero ends it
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

// Whether lexmend's write can never land in a region of this protection
// (the names live_host_walk_all gives): Windows refuses WriteProcessMemory,
// lexmend's write, in read-only memory, and lexmend asks for no other
// protection first. Wine (8.0) lets such a write through.
bool live_find_never_written(const char *protection);
