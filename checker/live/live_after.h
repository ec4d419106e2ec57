// The game's texts after every write of a script, in lexmend's order: for
// each write, the text that holds it as it reads just before the write and
// as it reads once all writes are made, and what else the write changes.
// Platform-free, on copies of the game's regions.
#pragma once
#include "checker/live/live_reading.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One write of the script, in the order lexmend makes them.
struct LiveLaid {
    uintptr_t base;      // its region
    uint32_t at;         // its offset there
    uint32_t key_length; // the text its record looks for
    std::string text;    // the replacement; its terminating zero is written too
};

// At most this many further texts are followed for one write.
constexpr size_t kLiveNextTexts = 8;

struct LiveAfter {
    LiveHolder holder;          // the text that holds the write, just before it
    std::string before;         // that text then (Shift-JIS)
    std::string after;          // that text once every write is made
    bool inside = false;        // the record's text is only a part of that text
    std::vector<uint32_t> next; // texts after it that the write runs into
    std::vector<std::string> next_before, next_after;
    size_t into = SIZE_MAX; // the earlier write whose replacement this one starts inside
};

typedef std::map<uintptr_t, std::vector<uint8_t>> LiveRegions;

// regions holds every region written, as it was before the first write;
// each write lies in one of them.
std::vector<LiveAfter> live_after(const LiveRegions &regions, const std::vector<LiveLaid> &writes);
