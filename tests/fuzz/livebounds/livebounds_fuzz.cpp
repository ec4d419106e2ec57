// Any bytes as a heap region of a 32-bit or 64-bit game, with any of the
// game's pointers into it. The input: a byte of flags (bit 0 lists ASCII
// alone, bit 1 makes the game 64-bit, bit 2 starts the region half a
// pointer past an aligned address), a count of pointers (mod 17), two
// bytes of offset for each, then the region. Listed texts stand in the region
// as said, overlap neither each other nor what the rule calls data, their
// evidence is what stands there, and every run the game points to at its
// start is listed. With no pointer into the region and no data, the texts
// are live_scan_texts' own.
#include "checker/live/live_bounds.h"
#include "checker/live/live_evidence.h"
#include "checker/live/live_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool has(const std::vector<uint32_t> &sorted, uint32_t at) {
    return std::binary_search(sorted.begin(), sorted.end(), at);
}

// The data word that holds data[at], if any.
bool in_data(const std::vector<uint32_t> &data, uint32_t word, uint32_t at) {
    auto it = std::upper_bound(data.begin(), data.end(), at);
    return it != data.begin() && *(it - 1) + word > at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < 2)
        return 0;
    const bool ascii = input[0] & 1;
    const uint32_t word = input[0] & 2 ? 8 : 4;
    const size_t count = input[1] % 17;
    if (size < 2 + 2 * count)
        return 0;
    std::vector<uint8_t> copy(input + 2 + 2 * count, input + size);
    const uint32_t n = static_cast<uint32_t>(copy.size());
    const uint8_t *region = copy.data();

    // The region right after the game's module, whose first words are the
    // game's pointers into the region; on a 32-bit game a wide stretch where
    // words of text point ("メイ" is 0x43838183) is readable too. Only the
    // pointers of the module are walked: the rest of it is zeros.
    const uint64_t module = word == 4 ? 0x00400000 : 0x140000000;
    const uint64_t base = module + 0x10000 + (input[0] & 4 ? word / 2 : 0);
    std::vector<uint8_t> module_bytes(word * (count + 1), 0);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t offset = (input[2 + 2 * k] | input[3 + 2 * k] << 8) % (n + 1);
        const uint64_t target = base + offset;
        for (uint32_t b = 0; b < word; ++b)
            module_bytes[k * word + b] = static_cast<uint8_t>(target >> (8 * b));
    }
    LiveEvidence evidence;
    live_evidence_begin(&evidence, word);
    live_evidence_add(&evidence, module, module_bytes.data(),
                      static_cast<uint32_t>(module_bytes.size()));
    live_evidence_add(&evidence, base, region, n);
    live_evidence_end(&evidence);
    evidence.readable = {LiveSpan{module, base + n}};
    if (word == 4)
        evidence.readable.push_back(LiveSpan{0x43000000, 0x44000000});

    std::vector<uint32_t> targets;
    for (const uint64_t t : evidence.targets)
        if (t >= base && t < base + n)
            targets.push_back(static_cast<uint32_t>(t - base));

    const LiveBounds bounds = live_bounds_texts(region, n, base, evidence, ascii);
    const std::vector<uint32_t> &data = bounds.data;
    for (size_t k = 0; k < data.size(); ++k) {
        check(k == 0 || data[k - 1] + word <= data[k]);
        check((base + data[k]) % word == 0 && data[k] + word <= n);
        check(live_evidence_is_address(evidence, live_evidence_word(region, data[k], word)));
    }

    uint32_t floor = 0; // the end of the last text's room
    for (const LiveBoundedText &t : bounds.texts) {
        check(t.offset >= floor && t.length > 0 && t.room >= t.length && t.offset + t.room <= n);
        floor = t.offset + t.room;
        uint32_t i = t.offset, chars = 0;
        bool wide = false;
        while (i < t.offset + t.length) {
            const uint32_t c = live_scan_character(region, n, i);
            check(c > 0);
            wide = wide || region[i] >= 0x80;
            i += c;
            ++chars;
        }
        check(i == t.offset + t.length && chars == t.chars && chars >= 2 && (wide || ascii));
        for (uint32_t z = t.offset + t.length; z < t.offset + t.room; ++z)
            check(region[z] == 0);
        for (uint32_t b = t.offset; b < t.offset + t.room; ++b)
            check(!in_data(data, word, b));

        const uint32_t end = t.offset + t.room;
        switch (t.start) {
        case LIVE_START_POINTED:
            check(has(targets, t.offset));
            break;
        case LIVE_START_REGION:
            check(t.offset == 0 && !has(targets, 0));
            break;
        case LIVE_START_AFTER_DATA:
            check(t.offset >= word && has(data, t.offset - word));
            break;
        case LIVE_START_AFTER_ZERO:
            check(t.offset > 0 && region[t.offset - 1] == 0);
            break;
        case LIVE_START_AFTER_BYTE:
            check(t.offset > 0 && region[t.offset - 1] != 0);
            break;
        }
        check(t.start == LIVE_START_POINTED || !has(targets, t.offset));
        switch (t.end) {
        case LIVE_END_REGION:
            check(end == n);
            break;
        case LIVE_END_DATA:
            check(has(data, end));
            break;
        case LIVE_END_POINTED:
            check(has(targets, end));
            break;
        case LIVE_END_ZEROS:
            check(end < n && region[end] != 0);
            break;
        }
        // No zero is left out of a room that nothing stops.
        check(t.end != LIVE_END_ZEROS || t.room > t.length);
    }

    // Every run the game points to at its start, up to a zero, data or another target.
    for (const uint32_t t : targets) {
        if (in_data(data, word, t))
            continue;
        uint32_t i = t, chars = 0;
        bool wide = false;
        for (;;) {
            if (i > t && (has(targets, i) || has(data, i)))
                break;
            const uint32_t c = live_scan_character(region, n, i);
            if (c == 0 || (c == 2 && (has(targets, i + 1) || has(data, i + 1))))
                break;
            wide = wide || region[i] >= 0x80;
            i += c;
            ++chars;
        }
        if (chars < 2 || !(wide || ascii) || i >= n)
            continue;
        if (region[i] != 0 && !has(data, i) && !has(targets, i))
            continue;
        bool listed = false;
        for (const LiveBoundedText &x : bounds.texts)
            listed =
                listed || (x.offset == t && x.length == i - t && x.start == LIVE_START_POINTED);
        check(listed);
    }

    if (targets.empty() && data.empty()) {
        const std::vector<LiveText> scan = live_scan_texts(region, n, ascii);
        check(scan.size() == bounds.texts.size());
        for (size_t k = 0; k < scan.size(); ++k)
            check(scan[k].offset == bounds.texts[k].offset &&
                  scan[k].length == bounds.texts[k].length &&
                  scan[k].chars == bounds.texts[k].chars && scan[k].room == bounds.texts[k].room);
    }
    return 0;
}
