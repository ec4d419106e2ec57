// The game's texts after every write of a script, in lexmend's order: for
// each write, the text that holds it as it reads just before the write and
// as it reads once all writes are made, and what else the write changes.
// Platform-free, on copies of the game's regions.
#pragma once
#include "checker/live/live_reading.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One write of the script, in the order lexmend makes them.
struct LiveLaid {
    size_t region;       // its region, among the regions given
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

// A copy of a region of the game.
struct LiveRegionCopy {
    uintptr_t base;
    const std::vector<uint8_t> *bytes;
};
typedef std::vector<LiveRegionCopy> LiveRegions;

// regions holds every region written, as it was before the first write; two
// copies may hold the same addresses (a region read twice, grown or moved
// between the reads), and each write is laid over every copy that holds its
// addresses. A write whose offset lies outside its own copy changes nothing
// and gets an empty LiveAfter.
std::vector<LiveAfter> live_after(const LiveRegions &regions, const std::vector<LiveLaid> &writes);
