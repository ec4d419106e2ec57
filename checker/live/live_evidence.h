// The game's own pointers, gathered in one walk over its readable regions:
// every aligned pointer-sized value that is the address of memory the walk
// read, kept as a sorted vector of the addresses pointed to, so that "does
// the game point at a" or "into [a, b)" is a binary search. Platform-free:
// the walk comes through LiveSource, or regions are added one by one.
//
// The pointer size is the game's (4 or 8), not this program's. A value is
// an address when it lies in a region the walk read. With the game's map
// known before the walk (LiveSource::map), each word is decided at once
// against it, and only values in it are kept. Without one, the walk goes in
// address order, so a value at or below the region being read is decided at
// once, and one above it is kept until the walk has seen every region.
// Bytes of text can read as an address too ("メイ" is 0x43838183 on a
// 32-bit game): a target is what the game's memory says, not proof.
#pragma once
#include "checker/live/live_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct LiveEvidence {
    uint32_t word = 4;              // the game's pointer size: 4 or 8
    std::vector<LiveSpan> readable; // the regions the walk read, merged, in address order
    std::vector<uint64_t> targets;  // every address a word points to, sorted, each once
    // While gathering with a map: the regions expected, merged, in address
    // order, with every region read that lay outside them.
    std::vector<LiveSpan> map;
    // The 4 KiB pages from map_low that the map touches, one bit each (and
    // one more, clear, for every value outside them), when the map spans at
    // most 4 GiB; empty for a wider map. map_edges: the pages it only partly
    // covers.
    uint64_t map_low = 0;
    uint64_t map_page_count = 0;
    std::vector<uint32_t> map_pages;
    std::vector<uint32_t> map_edges;
    // With page bits, the targets found so far, a bit for each byte of a page
    // that one points into: page_block holds, for each page, 0 or the number
    // of its 512-byte block in target_bits, given on its first target.
    std::vector<uint32_t> page_block;
    std::vector<uint32_t> target_bits;
    // While gathering: values above the region being read.
    std::vector<uint64_t> later;
    size_t later_sorted = 0; // how many of later were last sorted and made unique
    bool unordered = false;  // a region came below one read before it
};

// Starts a gathering for a game whose pointers are word (4 or 8) bytes.
void live_evidence_begin(LiveEvidence *evidence, uint32_t word);
// The regions the walk will read, told before its first region: each word
// is then decided against them as it is read. A region read that the map
// lacks (the game changed since) joins it: words read before it do not
// point into it. A part of the map that the walk does not read is no target.
void live_evidence_map(LiveEvidence *evidence, std::vector<LiveSpan> map);
// The map that source tells, if it tells one.
void live_evidence_map_source(LiveEvidence *evidence, const LiveSource &source);
// One region of the walk. Without a map, regions come in address order, as the walk goes:
// a value below the regions read so far is no address then. A region that
// comes below one read before it is readable from then on, but the words
// read before it are not held against it.
void live_evidence_add(LiveEvidence *evidence, uint64_t base, const uint8_t *data, uint32_t size);
// Decides the values kept for later; the queries hold from here on.
void live_evidence_end(LiveEvidence *evidence);

// One walk of source gathered, with its map when it tells one.
LiveEvidence live_evidence_gather(const LiveSource &source, uint32_t word);

// Whether value lies in a region the walk read.
bool live_evidence_is_address(const LiveEvidence &evidence, uint64_t value);
// Whether a word of the game points at address.
bool live_evidence_points_at(const LiveEvidence &evidence, uint64_t address);
// Whether a word of the game points into [begin, end).
bool live_evidence_points_into(const LiveEvidence &evidence, uint64_t begin, uint64_t end);

// The targets in [begin, end), in order: [first, last) of evidence.targets.
struct LiveTargets {
    const uint64_t *first;
    const uint64_t *last;
};
LiveTargets live_evidence_targets_into(const LiveEvidence &evidence, uint64_t begin, uint64_t end);

// The word at data[at] read little-endian, word bytes.
uint64_t live_evidence_word(const uint8_t *data, uint32_t at, uint32_t word);
