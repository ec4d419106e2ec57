#include "checker/live/live_tails.h"

#include "checker/live/live_reading.h"
#include "checker/live/live_scan.h"

#include <algorithm>
#include <map>

namespace {

// A region as it reads once every write is made, read byte by byte over the
// copy as read: no copy of its own, however large the region.
class After {
  public:
    After(const LiveForecast &forecast, const LiveBlockFacts &block)
        : forecast_(forecast), block_(block) {
        const uintptr_t end = block.base + block.raw->size();
        for (size_t k = 0; k < forecast.writes.size(); ++k) {
            const LiveWrite &w = forecast.writes[k];
            if (w.address < end && w.address + w.text.size() + 1 > block.base)
                writes_.push_back(k);
        }
    }

    uint32_t size() const { return static_cast<uint32_t>(block_.raw->size()); }

    // The byte at offset, and whether a write made it; the last write to it stays.
    uint8_t at(uint32_t offset, bool *written = nullptr) const {
        const uintptr_t address = block_.base + offset;
        for (auto k = writes_.rbegin(); k != writes_.rend(); ++k) {
            const LiveWrite &w = forecast_.writes[*k];
            if (address >= w.address && address <= w.address + w.text.size()) {
                if (written)
                    *written = true;
                const size_t i = address - w.address;
                return i < w.text.size() ? static_cast<uint8_t>(w.text[i]) : 0;
            }
        }
        if (written)
            *written = false;
        return (*block_.raw)[offset];
    }

    // The bytes from offset up to a zero when every byte on the way starts a
    // whole character, and at least one does; "" otherwise.
    std::string own_text(uint32_t from) const {
        std::string bytes;
        for (uint32_t i = from; i < size() && bytes.size() <= kLiveReadingLimit; ++i) {
            const uint8_t b = at(i);
            if (b == 0)
                break;
            bytes += static_cast<char>(b);
        }
        if (bytes.empty() || bytes.size() > kLiveReadingLimit || from + bytes.size() >= size())
            return std::string();
        const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
        const uint32_t n = static_cast<uint32_t>(bytes.size());
        for (uint32_t i = 0; i < n;) {
            const uint32_t c = live_scan_character(p, n, i);
            if (c == 0)
                return std::string();
            i += c;
        }
        return bytes;
    }

  private:
    const LiveForecast &forecast_;
    const LiveBlockFacts &block_;
    std::vector<size_t> writes_; // the writes that touch the region, in lexmend's order
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

LiveTails live_tails(const LiveForecast &forecast, const std::vector<LiveBounds> &bounds,
                     uint32_t word) {
    // By the copy read: blocks that share one share its state after the writes.
    std::map<std::pair<const std::vector<uint8_t> *, uintptr_t>, After> regions;
    LiveTails out;
    for (size_t i = 0; i < forecast.writes.size(); ++i) {
        const LiveWrite &w = forecast.writes[i];
        const LiveBlockFacts &b = forecast.blocks[w.block];
        if (!b.raw || w.after.before.empty())
            continue;
        const auto key = std::make_pair(b.raw.get(), b.base);
        auto r = regions.find(key);
        if (r == regions.end())
            r = regions.emplace(key, After(forecast, b)).first;
        const After &after = r->second;
        // The old text as it read just before the write, up to its zero or a
        // data word.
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
        if (zero + 1 < old_end) {
            // A later write that starts right after the zero puts its own text there.
            bool written = false;
            after.at(static_cast<uint32_t>(zero + 1), &written);
            const std::string piece = after.at(static_cast<uint32_t>(zero)) == 0 && !written
                                          ? after.own_text(static_cast<uint32_t>(zero + 1))
                                          : std::string();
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
        if (bare < w.text.size() && bare + 1 < old_length)
            out.covered.push_back(LiveTailCovered{i, static_cast<uint32_t>(w.text.size() - bare)});
    }
    return out;
}
