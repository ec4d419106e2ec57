#include "checker/live/live_bounds.h"

#include "checker/live/live_scan.h"

#include <algorithm>
#include <cstring>

namespace {

struct Run {
    uint32_t start;
    uint32_t end;
    uint32_t chars;
    bool wide; // a character that is not ASCII
};

bool has(const std::vector<uint32_t> &sorted, uint32_t offset) {
    return std::binary_search(sorted.begin(), sorted.end(), offset);
}

// The first offset in sorted at or after from, or size when none.
uint32_t next_at(const std::vector<uint32_t> &sorted, uint32_t from, uint32_t size) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), from);
    return it == sorted.end() ? size : std::min(*it, size);
}

// Every run of at least one character in data[0..size): a run starts at
// every offset of starts and after every data word of skips (word bytes
// each, sorted, apart), and ends before a byte that starts no character, a
// start or a data word; a two-byte character across either is not read.
template <typename Watch>
void read_runs(const uint8_t *data, uint32_t size, const std::vector<uint32_t> &starts,
               const std::vector<uint32_t> &skips, uint32_t word, Watch watch) {
    uint32_t i = 0;
    size_t si = 0, ki = 0;
    while (i < size) {
        while (ki < skips.size() && skips[ki] + word <= i)
            ++ki;
        if (ki < skips.size() && skips[ki] <= i) {
            i = skips[ki] + word;
            continue;
        }
        if (data[i] == 0) {
            // A zero starts no character, and most of a region is zeros:
            // passed eight at a time. Landing in a data word is seen above.
            ++i;
            uint64_t eight;
            while (size - i >= 8 && (memcpy(&eight, data + i, 8), eight == 0))
                i += 8;
            continue;
        }
        while (si < starts.size() && starts[si] <= i)
            ++si;
        uint32_t limit = size;
        if (si < starts.size())
            limit = std::min(limit, starts[si]);
        if (ki < skips.size())
            limit = std::min(limit, skips[ki]);
        Run run{i, i, 0, false};
        while (i < limit) {
            const uint32_t n = live_scan_character(data, size, i);
            if (n == 0 || i + n > limit)
                break;
            run.wide = run.wide || data[i] >= 0x80;
            ++run.chars;
            i += n;
        }
        run.end = i;
        if (run.chars)
            watch(run);
        else
            ++i;
    }
}

// The aligned words of the region that read as an address of the game's memory.
std::vector<uint32_t> pointer_shaped(const uint8_t *data, uint32_t size, uint64_t base,
                                     const LiveEvidence &evidence) {
    std::vector<uint32_t> words;
    if (evidence.readable.empty())
        return words;
    const uint32_t word = evidence.word;
    const uint64_t lowest = evidence.readable.front().begin;
    const uint64_t highest = evidence.readable.back().end;
    const uint32_t misaligned = static_cast<uint32_t>(base % word);
    for (uint32_t at = misaligned ? word - misaligned : 0; at < size && size - at >= word;
         at += word) {
        const uint64_t value = live_evidence_word(data, at, word);
        if (value >= lowest && value < highest && live_evidence_is_address(evidence, value))
            words.push_back(at);
    }
    return words;
}

} // namespace

LiveBounds live_bounds_texts(const uint8_t *data, uint32_t size, uint64_t base,
                             const LiveEvidence &evidence, bool ascii) {
    const uint32_t word = evidence.word;
    std::vector<uint32_t> targets;
    const LiveTargets into = live_evidence_targets_into(evidence, base, base + size);
    for (const uint64_t *t = into.first; t != into.last; ++t)
        targets.push_back(static_cast<uint32_t>(*t - base));

    const std::vector<uint32_t> shaped = pointer_shaped(data, size, base, evidence);
    std::vector<bool> kept(shaped.size(), false); // text, not data
    // The pointer-shaped words that overlap [from, to) (whole: lie inside it).
    auto keep = [&](uint32_t from, uint32_t to, bool whole) {
        const uint32_t low = whole ? from : (from >= word ? from - word + 1 : 0);
        for (auto it = std::lower_bound(shaped.begin(), shaped.end(), low);
             it != shaped.end() && *it < to; ++it)
            if (!whole || *it + word <= to)
                kept[it - shaped.begin()] = true;
    };

    // The runs without data: the texts the evidence shows keep the words
    // they overlap, and start runs of their own when read again.
    std::vector<uint32_t> starts = targets;
    const std::vector<uint32_t> none;
    read_runs(data, size, targets, none, word, [&](const Run &run) {
        const bool pointed = has(targets, run.start);
        const bool zero = run.end < size && data[run.end] == 0;
        const uint32_t length = run.end - run.start;
        if (pointed || length > word)
            keep(run.start, run.end, true);
        // Whether ASCII alone is listed is the reader's choice; it is text all the same.
        if (run.chars < 2)
            return;
        if (!zero && !(pointed && has(targets, run.end)))
            return;
        if (!pointed && zero) {
            // A short run and its zero inside one pointer-shaped word are that word's bytes.
            const uint32_t misaligned = static_cast<uint32_t>((base + run.start) % word);
            const uint32_t holder = run.start - std::min(run.start, misaligned);
            if ((base + holder) % word == 0 && run.end + 1 <= holder + word && has(shaped, holder))
                return;
        }
        // A run that reaches into a pointer-shaped word and ends with its zero
        // there ends where the word begins: a field followed at once by a
        // pointer whose first bytes read as characters and then a zero.
        uint32_t end = run.end;
        const uint32_t into = static_cast<uint32_t>((base + run.end) % word);
        if (zero && into && run.end - run.start > into && has(shaped, run.end - into))
            end = run.end - into;
        keep(run.start, end, false);
        if (!pointed)
            starts.push_back(run.start);
    });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    LiveBounds bounds;
    for (size_t k = 0; k < shaped.size(); ++k)
        if (!kept[k])
            bounds.data.push_back(shaped[k]);

    read_runs(data, size, starts, bounds.data, word, [&](const Run &run) {
        if (run.chars < 2 || !(run.wide || ascii))
            return;
        const bool pointed = has(targets, run.start);
        LiveBoundedText text{};
        text.offset = run.start;
        text.length = run.end - run.start;
        text.chars = run.chars;
        text.start = LIVE_START_AFTER_BYTE;
        const uint32_t next_data = next_at(bounds.data, run.end, size);
        const uint32_t next_target = next_at(targets, run.end, size);
        if (run.end < size && next_data == run.end) {
            text.room = text.length;
            text.end = LIVE_END_DATA;
        } else if (run.end < size && data[run.end] == 0) {
            const uint32_t stop = std::min(next_data, next_target);
            uint32_t z = run.end;
            while (z < stop && data[z] == 0)
                ++z;
            text.room = z - run.start;
            text.end = z == size          ? LIVE_END_REGION
                       : z == next_data   ? LIVE_END_DATA
                       : z == next_target ? LIVE_END_POINTED
                                          : LIVE_END_ZEROS;
        } else if (pointed && run.end < size && next_target == run.end) {
            text.room = text.length;
            text.end = LIVE_END_POINTED;
        } else {
            return; // no zero, no data, no target: where it ends is not known
        }
        if (pointed)
            text.start = LIVE_START_POINTED;
        else if (run.start == 0)
            text.start = LIVE_START_REGION;
        else if (run.start >= word && has(bounds.data, run.start - word))
            text.start = LIVE_START_AFTER_DATA;
        else if (data[run.start - 1] == 0)
            text.start = LIVE_START_AFTER_ZERO;
        bounds.texts.push_back(text);
    });
    return bounds;
}

const LiveBoundedText *live_bounds_text_at(const std::vector<LiveBoundedText> &texts,
                                           uint32_t offset, size_t length) {
    const auto t =
        std::lower_bound(texts.begin(), texts.end(), offset,
                         [](const LiveBoundedText &text, uint32_t at) { return text.offset < at; });
    return t != texts.end() && t->offset == offset && t->length == length ? &*t : nullptr;
}
