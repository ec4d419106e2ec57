/*
 * Replays a script's writes, in order, over private copies of the game's regions. For each write
 * it records, just before that write, the text holding it and up to kLiveNextTexts texts it runs
 * into. It then lays the write over every copy covering its address. A second pass reads the same
 * offsets once all writes are laid. A map of write addresses links each write to an earlier
 * replacement it starts inside.
 */
#include "checker/live/live_after.h"

#include "patcher/script.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Lays text and its zero, at address in the game, over the copy, within it.
void lay(std::vector<uint8_t> *copy, uintptr_t base, uintptr_t address, const std::string &text) {
    // Clips [address, address + size + 1) to the copy in 64 bits: with base 0x1000, 0x10 bytes and
    // "abc" at 0x100E, only 'a' and 'b' land.
    const uint64_t from = std::max<uint64_t>(address, base);
    const uint64_t to =
        std::min<uint64_t>(uint64_t{address} + text.size() + 1, uint64_t{base} + copy->size());
    if (from >= to)
        return;
    memcpy(copy->data() + (from - base), text.c_str() + (from - address),
           static_cast<size_t>(to - from));
}

} // namespace

std::vector<LiveAfter> live_after(const LiveRegions &regions, const std::vector<LiveLaid> &writes) {
    // Copies, so that each write sees the earlier ones while the caller's bytes stay as read.
    std::vector<std::vector<uint8_t>> state;
    for (const LiveRegionCopy &r : regions)
        state.push_back(*r.bytes);
    std::vector<LiveAfter> out(writes.size());
    std::vector<bool> inside_copy(writes.size(), false);
    // The latest write at each address, for the replacement a later write
    // starts inside, whichever copy either lies in: none is longer than a line.
    std::map<uintptr_t, size_t> laid;
    for (size_t i = 0; i < writes.size(); ++i) {
        const LiveLaid &w = writes[i];
        // Such a write keeps its default LiveAfter, and inside_copy stays false so the second pass
        // skips it too.
        if (w.region >= state.size() || w.at >= state[w.region].size())
            continue;
        inside_copy[i] = true;
        LiveAfter &a = out[i];
        const uint8_t *data = state[w.region].data();
        const uint32_t size = static_cast<uint32_t>(state[w.region].size());
        a.holder = live_holder(data, size, w.at);
        a.before = live_reading(data, size, a.holder.start);
        const uint32_t text_end = a.holder.start + static_cast<uint32_t>(a.before.size());
        const uint64_t key_end = uint64_t{w.at} + w.key_length;
        // The record's text is partial when the holder starts before it, or when a non-zero byte
        // follows its key.
        a.inside =
            !a.holder.split && (a.holder.start < w.at || (key_end < size && data[key_end] != 0));
        // The end counts the terminating zero, so a text that starts right where the replacement's
        // zero lands is counted as run into.
        const uint64_t write_end = std::min<uint64_t>(uint64_t{w.at} + w.text.size() + 1, size);
        for (uint32_t start :
             live_text_starts(data, size, text_end + 1, static_cast<uint32_t>(write_end))) {
            if (a.next.size() == kLiveNextTexts)
                break;
            a.next.push_back(start);
            a.next_before.push_back(live_reading(data, size, start));
        }
        const uintptr_t address = regions[w.region].base + w.at;
        // Only writes up to SCRIPT_LINE_SIZE before this address can still cover it; of those, the
        // highest index, the latest, wins.
        const uintptr_t reach = address > SCRIPT_LINE_SIZE ? address - SCRIPT_LINE_SIZE : 0;
        for (auto e = laid.lower_bound(reach); e != laid.end() && e->first < address; ++e)
            if (address < e->first + writes[e->second].text.size() &&
                (a.into == SIZE_MAX || e->second > a.into))
                a.into = e->second;
        // A later write at the same address replaces this index.
        laid[address] = i;
        for (size_t r = 0; r < state.size(); ++r)
            lay(&state[r], regions[r].base, address, w.text);
    }
    for (size_t i = 0; i < writes.size(); ++i) {
        if (!inside_copy[i])
            continue;
        LiveAfter &a = out[i];
        const std::vector<uint8_t> &bytes = state[writes[i].region];
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        // Each after reading uses the final state, at the same offsets read before.
        a.after = live_reading(bytes.data(), size, a.holder.start);
        for (uint32_t start : a.next)
            a.next_after.push_back(live_reading(bytes.data(), size, start));
    }
    return out;
}
