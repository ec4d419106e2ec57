#include "checker/live/live_tails.h"

#include "checker/live/live_scan.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// A region once every write that falls in it is made, and which bytes the
// writes made.
struct Final {
    uintptr_t base = 0;
    std::vector<uint8_t> bytes;
    std::vector<bool> written;
};

void lay(Final *f, uintptr_t address, const std::string &text) {
    const uint64_t size = f->bytes.size();
    for (size_t i = 0; i <= text.size(); ++i) {
        const uint64_t at = static_cast<uint64_t>(address - f->base) + i;
        if (address < f->base || at >= size)
            return;
        f->bytes[at] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
        f->written[at] = true;
    }
}

// The bytes from data[from] up to a zero when every byte on the way starts a
// whole character, and at least one does; "" otherwise.
std::string own_text(const std::vector<uint8_t> &data, uint32_t from) {
    const uint32_t size = static_cast<uint32_t>(data.size());
    uint32_t i = from;
    while (i < size && data[i] != 0) {
        const uint32_t n = live_scan_character(data.data(), size, i);
        if (n == 0)
            return std::string();
        i += n;
    }
    if (i == from || i >= size)
        return std::string();
    return std::string(reinterpret_cast<const char *>(data.data()) + from, i - from);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

LiveTails live_tails(const LiveForecast &forecast, const std::vector<LiveBounds> &bounds,
                     uint32_t word) {
    std::map<size_t, Final> finals; // by block
    for (const LiveWrite &w : forecast.writes) {
        const LiveBlockFacts &b = forecast.blocks[w.block];
        if (!b.raw || finals.count(w.block))
            continue;
        Final &f = finals[w.block];
        f.base = b.base;
        f.bytes = *b.raw;
        f.written.assign(f.bytes.size(), false);
        // Every write, whatever its block, lands where its address says.
        for (const LiveWrite &other : forecast.writes)
            lay(&f, other.address, other.text);
    }
    LiveTails out;
    for (size_t i = 0; i < forecast.writes.size(); ++i) {
        const LiveWrite &w = forecast.writes[i];
        const auto f = finals.find(w.block);
        if (f == finals.end() || w.after.before.empty())
            continue;
        const Final &fin = f->second;
        // The old text as it read just before the write, from the hit on.
        uint64_t old_end = uint64_t{w.after.holder.start} + w.after.before.size();
        if (w.block < bounds.size()) {
            const std::vector<uint32_t> &data = bounds[w.block].data;
            const auto d =
                std::lower_bound(data.begin(), data.end(), w.at >= word ? w.at - word + 1 : 0);
            if (d != data.end() && *d < old_end)
                old_end = std::max<uint64_t>(*d, w.at);
        }
        if (old_end <= w.at)
            continue;
        const std::string old_text =
            w.after.before.substr(0, static_cast<size_t>(old_end - w.after.holder.start));
        const uint32_t old_length = static_cast<uint32_t>(old_end - w.at);
        const uint64_t zero = uint64_t{w.at} + w.text.size();
        if (zero + 1 < old_end && zero < fin.bytes.size() && fin.bytes[zero] == 0 &&
            !fin.written[zero + 1]) {
            const std::string piece = own_text(fin.bytes, static_cast<uint32_t>(zero + 1));
            if (!piece.empty())
                out.tails.push_back(LiveTail{i, w.address + w.text.size() + 1, piece, old_text,
                                             old_length,
                                             static_cast<uint32_t>(old_length - w.text.size())});
            continue;
        }
        // A value padded with blanks over what it would leave without them.
        size_t bare = w.text.size();
        while (bare > 0 && is_blank(w.text[bare - 1]))
            --bare;
        if (bare < w.text.size() && bare + 1 < old_end - w.at && zero + 1 >= old_end)
            out.covered.push_back(LiveTailCovered{i, static_cast<uint32_t>(w.text.size() - bare)});
    }
    return out;
}
