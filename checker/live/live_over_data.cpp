/*
 * Refines a forecast's writes with the bounds of the texts in each written block's copy of its
 * region. live_blocks_bounds computes those bounds, once per copy and base. live_bounded_rooms
 * then narrows a write's room to a bounded text's room and measures its overrun again, and
 * live_over_data lists the data words each write's bytes cover. Both later steps take the first
 * step's vector, indexed by block, and skip blocks without a copy.
 */
#include "checker/live/live_over_data.h"

#include <algorithm>
#include <map>

std::vector<LiveBounds> live_blocks_bounds(const LiveForecast &forecast,
                                           const LiveEvidence &evidence) {
    // Indexed by block; blocks without a write, not found, or without a copy keep empty bounds.
    std::vector<LiveBounds> bounds(forecast.blocks.size());
    std::vector<bool> written(forecast.blocks.size(), false);
    for (const LiveWrite &w : forecast.writes)
        written[w.block] = true;
    std::map<const std::vector<uint8_t> *, size_t> done; // a copy and the first block of it
    for (size_t k = 0; k < forecast.blocks.size(); ++k) {
        const LiveBlockFacts &b = forecast.blocks[k];
        if (!written[k] || !b.found || !b.raw)
            continue;
        // Blocks reusing one copy at the same base would get identical bounds, so the first
        // block's are copied: blocks 0 and 2 on one copy at one base compute once. A different
        // base computes again and makes this block the copy's first.
        const auto same = done.find(b.raw.get());
        if (same != done.end() && forecast.blocks[same->second].base == b.base) {
            bounds[k] = bounds[same->second];
            continue;
        }
        done[b.raw.get()] = k;
        bounds[k] = live_bounds_texts(b.raw->data(), static_cast<uint32_t>(b.raw->size()), b.base,
                                      evidence, true);
    }
    return bounds;
}

namespace {

// Whether a write made before writes[i] changes bytes of [from, to) in its region.
bool written_before(const LiveForecast &forecast, size_t i, uintptr_t from, uintptr_t to) {
    // A write covers its text plus a zero byte, [address, address + size + 1), tested as half-open
    // overlap: a 3-byte write at 100 ends at 104 and so touches [103, 110).
    for (size_t k = 0; k < i; ++k) {
        const LiveWrite &e = forecast.writes[k];
        if (e.address < to && e.address + e.text.size() + 1 > from)
            return true;
    }
    return false;
}

} // namespace

void live_bounded_rooms(const LiveScript &script, const std::vector<LiveBounds> &bounds,
                        LiveIsAddress is_address, void *context, LiveForecast *forecast) {
    for (size_t i = 0; i < forecast->writes.size(); ++i) {
        LiveWrite &w = forecast->writes[i];
        const LiveBlockFacts &b = forecast->blocks[w.block];
        // Writes whose block has no bounds entry or no copy keep the forecast's room.
        if (w.block >= bounds.size() || !b.raw)
            continue;
        const size_t length = script.blocks[w.block].records[w.record].key.size();
        // Only a whole bounded text of the key's length at the hit, whose room is smaller than the
        // forecast's, changes the room.
        const LiveBoundedText *t = live_bounds_text_at(bounds[w.block].texts, w.at, length);
        if (!t || t->room >= w.room.available)
            continue;
        // Only where no earlier write has changed the room or the bytes the
        // write covers: the bounds are those of the region as read.
        const std::vector<uint8_t> &raw = *b.raw;
        const uint32_t size = static_cast<uint32_t>(raw.size());
        const uint64_t write_end = uint64_t{w.at} + w.room.needed;
        // The range checked spans both the write and the old room, whichever reaches further.
        const uint64_t reach = std::max<uint64_t>(write_end, uint64_t{w.at} + w.room.available);
        if (written_before(*forecast, i, b.base + w.at, b.base + static_cast<uintptr_t>(reach)))
            continue;
        w.room.available = t->room;
        // The zeros are the bytes between the bounded text's end and its room's end.
        w.room.zeros = t->room - t->length;
        w.room.overwritten.clear();
        w.room.past_end = 0;
        w.overrun = LiveOverrun{};
        if (w.room.needed <= w.room.available)
            continue;
        // Example: at 10, needed 8, new room 5, a 16-byte region: write_end 18, inside_end 16,
        // from 15, so 1 byte is overwritten and 2 fall past the end.
        const uint32_t inside_end = write_end > size ? size : static_cast<uint32_t>(write_end);
        const uint32_t from = w.at + w.room.available;
        w.room.overwritten.assign(reinterpret_cast<const char *>(raw.data()) + from,
                                  inside_end - from);
        w.room.past_end = static_cast<uint32_t>(write_end - inside_end);
        w.overrun = live_overrun(raw.data(), size, b.base, from, inside_end, is_address, context);
    }
}

std::vector<std::vector<LiveDataWord>>
live_over_data(const LiveForecast &forecast, const std::vector<LiveBounds> &bounds, uint32_t word) {
    std::vector<std::vector<LiveDataWord>> over(forecast.writes.size());
    for (size_t i = 0; i < forecast.writes.size(); ++i) {
        const LiveWrite &w = forecast.writes[i];
        const LiveBlockFacts &b = forecast.blocks[w.block];
        if (w.block >= bounds.size() || !b.raw)
            continue;
        const std::vector<uint32_t> &data = bounds[w.block].data;
        uint64_t end = uint64_t{w.at} + w.room.needed;
        // The overwrite's own finding names the data past the room.
        if (w.room.needed > w.room.available && w.overrun.data)
            end = uint64_t{w.at} + w.room.available;
        // Going back one word less one byte catches a word that begins before w.at and reaches
        // into it: word 8 and at 20 give low 13, so a word at 16 counts and one at 12 does not.
        // lower_bound needs data in ascending order.
        const uint32_t low = w.at >= word ? w.at - word + 1 : 0;
        for (auto d = std::lower_bound(data.begin(), data.end(), low); d != data.end() && *d < end;
             ++d)
            if (*d + word > w.at)
                over[i].push_back(LiveDataWord{*d, live_evidence_word(b.raw->data(), *d, word)});
    }
    return over;
}
