#include "checker/live/live_evidence.h"

#include <algorithm>

namespace {

// later is sorted and made unique when it has doubled since the last time:
// a region of data can hold many values above itself.
constexpr size_t kLaterCompactFloor = 1u << 16;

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
    if (evidence->unordered) {
        std::vector<LiveSpan> spans = evidence->readable;
        std::sort(spans.begin(), spans.end(),
                  [](const LiveSpan &a, const LiveSpan &b) { return a.begin < b.begin; });
        evidence->readable.clear();
        for (const LiveSpan &s : spans) {
            if (!evidence->readable.empty() && s.begin <= evidence->readable.back().end)
                evidence->readable.back().end = std::max(evidence->readable.back().end, s.end);
            else
                evidence->readable.push_back(s);
        }
    }
    compact_later(evidence);
    for (const uint64_t value : evidence->later)
        if (in_spans(evidence->readable, value))
            evidence->targets.push_back(value);
    std::vector<uint64_t>().swap(evidence->later);
    evidence->later_sorted = 0;
    std::vector<uint64_t> &targets = evidence->targets;
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    targets.shrink_to_fit();
}

LiveEvidence live_evidence_gather(const LiveSource &source, uint32_t word) {
    LiveEvidence evidence;
    live_evidence_begin(&evidence, word);
    source.walk(
        source.source,
        [](void *context, const LiveRegion &region) {
            live_evidence_add(static_cast<LiveEvidence *>(context), region.base, region.data,
                              region.size);
        },
        &evidence);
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
