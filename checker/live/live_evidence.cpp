#include "checker/live/live_evidence.h"

#include <algorithm>

namespace {

// later is sorted and made unique when it has doubled since the last time:
// a region of data can hold many values above itself.
constexpr size_t kLaterCompactFloor = 1u << 16;

// The page bits cover up to 16 GiB of address space (512 KiB of bits): a
// 32-bit game's whole space. A wider map (a 64-bit game's) turns data away
// by its bounds alone, as random eight-byte words lie far above it.
constexpr unsigned kPageShift = 12;
constexpr uint64_t kPagesMax = uint64_t(1) << 22;

void compact_later(LiveEvidence *evidence) {
    std::vector<uint64_t> &later = evidence->later;
    std::sort(later.begin(), later.end());
    later.erase(std::unique(later.begin(), later.end()), later.end());
    evidence->later_sorted = later.size();
}

bool in_spans(const std::vector<LiveSpan> &spans, uint64_t value) {
    // The first span that ends after value.
    auto it = std::upper_bound(spans.begin(), spans.end(), value,
                               [](uint64_t v, const LiveSpan &s) { return v < s.end; });
    return it != spans.end() && it->begin <= value;
}

void add_span(std::vector<LiveSpan> *spans, uint64_t begin, uint64_t end) {
    if (!spans->empty() && spans->back().end == begin)
        spans->back().end = end;
    else
        spans->push_back(LiveSpan{begin, end});
}

// Sorted by start, overlapping and touching spans made one, empty ones gone.
void merge_spans(std::vector<LiveSpan> *spans) {
    std::vector<LiveSpan> all;
    all.swap(*spans);
    std::sort(all.begin(), all.end(),
              [](const LiveSpan &a, const LiveSpan &b) { return a.begin < b.begin; });
    for (const LiveSpan &s : all) {
        if (s.end <= s.begin)
            continue;
        if (!spans->empty() && s.begin <= spans->back().end)
            spans->back().end = std::max(spans->back().end, s.end);
        else
            spans->push_back(s);
    }
}

void mark_pages(LiveEvidence *evidence) {
    std::vector<uint64_t> &pages = evidence->map_pages;
    pages.clear();
    const std::vector<LiveSpan> &map = evidence->map;
    if (map.empty())
        return;
    const uint64_t low = map.front().begin >> kPageShift;
    const uint64_t count = ((map.back().end - 1) >> kPageShift) - low + 1;
    evidence->map_low = low << kPageShift;
    if (count > kPagesMax)
        return;
    pages.assign((count + 63) / 64, 0);
    for (const LiveSpan &s : map)
        for (uint64_t p = (s.begin >> kPageShift) - low; p <= ((s.end - 1) >> kPageShift) - low;
             ++p)
            pages[p / 64] |= uint64_t(1) << (p % 64);
}

// A region read that the map lacks joins it, from this region on.
void cover(LiveEvidence *evidence, uint64_t begin, uint64_t end) {
    const std::vector<LiveSpan> &map = evidence->map;
    auto it = std::upper_bound(map.begin(), map.end(), begin,
                               [](uint64_t v, const LiveSpan &s) { return v < s.end; });
    if (it != map.end() && it->begin <= begin && end <= it->end)
        return;
    evidence->map.push_back(LiveSpan{begin, end});
    merge_spans(&evidence->map);
    mark_pages(evidence);
}

void add_mapped(LiveEvidence *evidence, const uint8_t *data, uint32_t first, uint32_t size) {
    const std::vector<LiveSpan> &map = evidence->map;
    const uint64_t low = map.front().begin;
    const uint64_t width = map.back().end - low;
    const uint64_t *pages = evidence->map_pages.empty() ? nullptr : evidence->map_pages.data();
    const uint64_t page_low = evidence->map_low;
    const uint32_t word = evidence->word;
    std::vector<uint64_t> &targets = evidence->targets;
    for (uint32_t at = first; at < size && size - at >= word; at += word) {
        const uint64_t value = live_evidence_word(data, at, word);
        if (value - low >= width)
            continue; // below or above the whole map: most data, zero, small integers
        if (pages) {
            const uint64_t p = (value - page_low) >> kPageShift;
            if (!(pages[p / 64] >> (p % 64) & 1))
                continue;
        }
        if (in_spans(map, value))
            targets.push_back(value);
    }
}

} // namespace

uint64_t live_evidence_word(const uint8_t *data, uint32_t at, uint32_t word) {
    uint64_t value = 0;
    for (uint32_t b = word; b-- > 0;)
        value = value << 8 | data[at + b];
    return value;
}

void live_evidence_begin(LiveEvidence *evidence, uint32_t word) {
    *evidence = LiveEvidence{};
    evidence->word = word == 8 ? 8 : 4;
}

void live_evidence_map(LiveEvidence *evidence, std::vector<LiveSpan> map) {
    evidence->map = std::move(map);
    merge_spans(&evidence->map);
    mark_pages(evidence);
}

void live_evidence_add(LiveEvidence *evidence, uint64_t base, const uint8_t *data, uint32_t size) {
    if (size == 0)
        return;
    const uint64_t end = base + size;
    if (!evidence->readable.empty() && base < evidence->readable.back().end)
        evidence->unordered = true;
    if (evidence->unordered)
        evidence->readable.push_back(LiveSpan{base, end});
    else
        add_span(&evidence->readable, base, end);
    const uint32_t word = evidence->word;
    const uint32_t misaligned = static_cast<uint32_t>(base % word);
    const uint32_t first = misaligned ? word - misaligned : 0;
    if (!evidence->map.empty()) {
        cover(evidence, base, end);
        add_mapped(evidence, data, first, size);
        return;
    }
    const uint64_t lowest = evidence->readable.front().begin;
    for (uint32_t at = first; at < size && size - at >= word; at += word) {
        const uint64_t value = live_evidence_word(data, at, word);
        if (value < lowest && !evidence->unordered)
            continue; // zero, small integers: below every region
        if (value >= end || evidence->unordered)
            evidence->later.push_back(value);
        else if (in_spans(evidence->readable, value))
            evidence->targets.push_back(value);
    }
    if (evidence->later.size() >= kLaterCompactFloor &&
        evidence->later.size() >= 2 * evidence->later_sorted)
        compact_later(evidence);
}

void live_evidence_end(LiveEvidence *evidence) {
    if (evidence->unordered)
        merge_spans(&evidence->readable);
    std::vector<uint64_t> &targets = evidence->targets;
    if (!evidence->map.empty()) {
        // A part of the map that no region read covered is no target.
        targets.erase(
            std::remove_if(targets.begin(), targets.end(),
                           [&](uint64_t value) { return !in_spans(evidence->readable, value); }),
            targets.end());
        std::vector<LiveSpan>().swap(evidence->map);
        std::vector<uint64_t>().swap(evidence->map_pages);
    }
    compact_later(evidence);
    for (const uint64_t value : evidence->later)
        if (in_spans(evidence->readable, value))
            targets.push_back(value);
    std::vector<uint64_t>().swap(evidence->later);
    evidence->later_sorted = 0;
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    targets.shrink_to_fit();
}

namespace {

void gathered_region(void *context, const LiveRegion &region) {
    live_evidence_add(static_cast<LiveEvidence *>(context), region.base, region.data, region.size);
}

void mapped_span(void *context, const LiveSpan &span) {
    static_cast<std::vector<LiveSpan> *>(context)->push_back(span);
}

} // namespace

void live_evidence_map_source(LiveEvidence *evidence, const LiveSource &source) {
    if (!source.map)
        return;
    std::vector<LiveSpan> map;
    source.map(source.source, mapped_span, &map);
    live_evidence_map(evidence, std::move(map));
}

LiveEvidence live_evidence_gather(const LiveSource &source, uint32_t word) {
    LiveEvidence evidence;
    live_evidence_begin(&evidence, word);
    live_evidence_map_source(&evidence, source);
    source.walk(source.source, gathered_region, &evidence);
    live_evidence_end(&evidence);
    return evidence;
}

bool live_evidence_is_address(const LiveEvidence &evidence, uint64_t value) {
    return in_spans(evidence.readable, value);
}

LiveTargets live_evidence_targets_into(const LiveEvidence &evidence, uint64_t begin, uint64_t end) {
    const uint64_t *all = evidence.targets.data();
    const uint64_t *stop = all + evidence.targets.size();
    const uint64_t *first = std::lower_bound(all, stop, begin);
    const uint64_t *last = std::lower_bound(first, stop, end);
    return LiveTargets{first, last};
}

bool live_evidence_points_into(const LiveEvidence &evidence, uint64_t begin, uint64_t end) {
    const LiveTargets t = live_evidence_targets_into(evidence, begin, end);
    return t.first != t.last;
}

bool live_evidence_points_at(const LiveEvidence &evidence, uint64_t address) {
    return std::binary_search(evidence.targets.begin(), evidence.targets.end(), address);
}
