#include "checker/live/live_evidence.h"

#include <algorithm>
#include <cstring>

namespace {

// later is sorted and made unique when it has doubled since the last time:
// a region of data can hold many values above itself.
constexpr size_t kLaterCompactFloor = 1u << 16;

// The page bits cover up to 4 GiB of address space (128 KiB of bits): a
// 32-bit game's whole space. A wider map (a 64-bit game's) turns data away
// by its bounds alone, as random eight-byte words lie far above it.
constexpr unsigned kPageShift = 12;
constexpr uint64_t kPagesMax = uint64_t(1) << 20;
constexpr uint32_t kPageWords = (1u << kPageShift) / 32;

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

template <typename Calc> bool bit(const uint32_t *bits, Calc k) {
    return bits[k / 32] >> (k % 32) & 1;
}

void mark_pages(LiveEvidence *evidence) {
    std::vector<uint32_t> &pages = evidence->map_pages;
    std::vector<uint32_t> &edges = evidence->map_edges;
    pages.clear();
    edges.clear();
    const std::vector<LiveSpan> &map = evidence->map;
    if (map.empty())
        return;
    const uint64_t low = map.front().begin >> kPageShift;
    const uint64_t count = ((map.back().end - 1) >> kPageShift) - low + 1;
    evidence->map_low = low << kPageShift;
    evidence->map_page_count = count;
    if (count > kPagesMax)
        return;
    pages.assign(count / 32 + 1, 0); // bit count stays clear
    edges.assign(count / 32 + 1, 0);
    const uint64_t page = uint64_t(1) << kPageShift;
    for (const LiveSpan &s : map) {
        const uint64_t first = (s.begin >> kPageShift) - low;
        const uint64_t last = ((s.end - 1) >> kPageShift) - low;
        for (uint64_t p = first; p <= last; ++p)
            pages[p / 32] |= 1u << (p % 32);
        if (s.begin % page)
            edges[first / 32] |= 1u << (first % 32);
        if (s.end % page)
            edges[last / 32] |= 1u << (last % 32);
    }
    evidence->page_block.assign(count, 0);
}

// The targets held as bits appended to targets, in address order.
void unpack_targets(LiveEvidence *evidence) {
    const std::vector<uint32_t> &blocks = evidence->page_block;
    const uint32_t *bits = evidence->target_bits.data();
    for (uint64_t p = 0; p < blocks.size(); ++p) {
        if (!blocks[p])
            continue;
        const uint64_t page = evidence->map_low + (p << kPageShift);
        const uint32_t *block = bits + (blocks[p] - 1) * kPageWords;
        for (uint32_t w = 0; w < kPageWords; ++w)
            for (uint32_t set = block[w]; set; set &= set - 1)
                evidence->targets.push_back(page + w * 32 + __builtin_ctz(set));
    }
    std::vector<uint32_t>().swap(evidence->page_block);
    std::vector<uint32_t>().swap(evidence->target_bits);
}

// A region read that the map lacks joins it, from this region on.
void cover(LiveEvidence *evidence, uint64_t begin, uint64_t end) {
    const std::vector<LiveSpan> &map = evidence->map;
    auto it = std::upper_bound(map.begin(), map.end(), begin,
                               [](uint64_t v, const LiveSpan &s) { return v < s.end; });
    if (it != map.end() && it->begin <= begin && end <= it->end)
        return;
    unpack_targets(evidence); // the pages are laid out anew
    evidence->map.push_back(LiveSpan{begin, end});
    merge_spans(&evidence->map);
    mark_pages(evidence);
}

// The words of the game are read as this machine's integers: x86, as the
// game's own.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are read little-endian");

// Each word against the page bits: one bit turns away a value outside the
// map, with no branch on where it lies. Calc: the width of the sums, 32 bits
// where a 32-bit game's words and map allow, as an i686 build adds 64-bit
// numbers in two steps.
template <typename Word, typename Calc>
void add_paged(LiveEvidence *evidence, const uint8_t *data, uint32_t first, uint32_t size) {
    const uint32_t *pages = evidence->map_pages.data();
    const uint32_t *edges = evidence->map_edges.data();
    const Calc low = static_cast<Calc>(evidence->map_low);
    const Calc count = static_cast<Calc>(evidence->map_page_count);
    uint32_t *blocks = evidence->page_block.data();
    std::vector<uint32_t> &bits = evidence->target_bits;
    for (uint32_t at = first; at < size && size - at >= sizeof(Word); at += sizeof(Word)) {
        Word word;
        memcpy(&word, data + at, sizeof word);
        const Calc value = word;
        Calc page = static_cast<Calc>(value - low) >> kPageShift;
        page = page < count ? page : count;
        if (!bit(pages, page))
            continue;
        if (bit(edges, page) && !in_spans(evidence->map, value))
            continue;
        if (!blocks[page]) {
            bits.resize(bits.size() + kPageWords, 0);
            blocks[page] = static_cast<uint32_t>(bits.size() / kPageWords);
        }
        const uint32_t byte = static_cast<uint32_t>(value) & ((1u << kPageShift) - 1);
        bits[(blocks[page] - 1) * kPageWords + byte / 32] |= 1u << (byte % 32);
    }
}

void add_mapped(LiveEvidence *evidence, const uint8_t *data, uint32_t first, uint32_t size) {
    const uint32_t word = evidence->word;
    if (!evidence->map_pages.empty()) {
        // A map below 4 GiB: a value below it wraps to a page past its end.
        if (word == 8)
            add_paged<uint64_t, uint64_t>(evidence, data, first, size);
        else if (evidence->map.back().end <= uint64_t(1) << 32)
            add_paged<uint32_t, uint32_t>(evidence, data, first, size);
        else
            add_paged<uint32_t, uint64_t>(evidence, data, first, size);
        return;
    }
    const std::vector<LiveSpan> &map = evidence->map;
    const uint64_t low = map.front().begin;
    const uint64_t width = map.back().end - low;
    std::vector<uint64_t> &targets = evidence->targets;
    for (uint32_t at = first; at < size && size - at >= word; at += word) {
        const uint64_t value = live_evidence_word(data, at, word);
        if (value - low >= width)
            continue; // below or above the whole map: zero, small integers, most data
        if (in_spans(map, value))
            targets.push_back(value);
    }
}

bool same_spans(const std::vector<LiveSpan> &a, const std::vector<LiveSpan> &b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const LiveSpan &x, const LiveSpan &y) { return x.begin == y.begin && x.end == y.end; });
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
    bool sorted = false;
    if (!evidence->map.empty()) {
        // Unpacked in address order, after what a change of the map unpacked.
        sorted = targets.empty();
        unpack_targets(evidence);
        // A part of the map that no region read covered is no target.
        if (!same_spans(evidence->map, evidence->readable))
            targets.erase(std::remove_if(
                              targets.begin(), targets.end(),
                              [&](uint64_t value) { return !in_spans(evidence->readable, value); }),
                          targets.end());
        std::vector<LiveSpan>().swap(evidence->map);
        std::vector<uint32_t>().swap(evidence->map_pages);
        std::vector<uint32_t>().swap(evidence->map_edges);
    }
    compact_later(evidence);
    for (const uint64_t value : evidence->later)
        if (in_spans(evidence->readable, value))
            targets.push_back(value);
    std::vector<uint64_t>().swap(evidence->later);
    evidence->later_sorted = 0;
    if (!sorted)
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
