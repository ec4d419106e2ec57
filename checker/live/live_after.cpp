#include "checker/live/live_after.h"

#include "patcher/script.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t *bytes_of(LiveRegions *state, uintptr_t base, uint32_t *size) {
    std::vector<uint8_t> &bytes = state->at(base);
    *size = static_cast<uint32_t>(bytes.size());
    return bytes.data();
}

} // namespace

std::vector<LiveAfter> live_after(const LiveRegions &regions, const std::vector<LiveLaid> &writes) {
    LiveRegions state = regions;
    std::vector<LiveAfter> out(writes.size());
    // Per region, the latest write at each offset, for the replacement a
    // later write starts inside: none is longer than a line.
    std::map<uintptr_t, std::map<uint32_t, size_t>> laid;
    for (size_t i = 0; i < writes.size(); ++i) {
        const LiveLaid &w = writes[i];
        LiveAfter &a = out[i];
        uint32_t size = 0;
        uint8_t *data = bytes_of(&state, w.base, &size);
        a.holder = live_holder(data, size, w.at);
        a.before = live_reading(data, size, a.holder.start);
        const uint32_t text_end = a.holder.start + static_cast<uint32_t>(a.before.size());
        const uint32_t key_end = w.at + w.key_length;
        a.inside =
            !a.holder.split && (a.holder.start < w.at || (key_end < size && data[key_end] != 0));
        const uint64_t write_end = std::min<uint64_t>(w.at + w.text.size() + 1, size);
        for (uint32_t start :
             live_text_starts(data, size, text_end + 1, static_cast<uint32_t>(write_end))) {
            if (a.next.size() == kLiveNextTexts)
                break;
            a.next.push_back(start);
            a.next_before.push_back(live_reading(data, size, start));
        }
        std::map<uint32_t, size_t> &earlier = laid[w.base];
        const uint32_t reach = w.at > SCRIPT_LINE_SIZE ? w.at - SCRIPT_LINE_SIZE : 0;
        for (auto e = earlier.lower_bound(reach); e != earlier.end() && e->first < w.at; ++e)
            if (w.at < e->first + writes[e->second].text.size() &&
                (a.into == SIZE_MAX || e->second > a.into))
                a.into = e->second;
        earlier[w.at] = i;
        memcpy(data + w.at, w.text.c_str(), static_cast<size_t>(write_end - w.at));
    }
    for (size_t i = 0; i < writes.size(); ++i) {
        LiveAfter &a = out[i];
        uint32_t size = 0;
        const uint8_t *data = bytes_of(&state, writes[i].base, &size);
        a.after = live_reading(data, size, a.holder.start);
        for (uint32_t start : a.next)
            a.next_after.push_back(live_reading(data, size, start));
    }
    return out;
}
