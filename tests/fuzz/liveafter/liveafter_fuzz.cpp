// Any bytes as a region of the game's memory and a few writes into it: the
// text that holds each write begins where a plain reading of the text rule
// says, each text after every write is what the writes made one by one leave
// there, the texts a write runs into lie inside it, and the bytes a write runs
// over are either data or exactly the region's bytes. The sanitizer sees any
// read or write past the region.
//
// Input: a count byte (writes, 0-7), then per write its offset (two bytes),
// key length and text length (a byte each) and the text, then the region.
#include "checker/live/live_after.h"
#include "checker/live/live_reading.h"
#include "checker/live/live_scan.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool odd_is_address(void *, uint64_t value) {
    return value & 1;
}

// The bytes from start to the next zero, the limit or the end.
std::string read_text(const std::vector<uint8_t> &region, uint32_t start) {
    std::string out;
    for (uint32_t i = start; i < region.size() && region[i] && out.size() < kLiveReadingLimit; ++i)
        out += static_cast<char>(region[i]);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    size_t pos = 0;
    const unsigned count = data[pos++] % 8;
    struct Raw {
        uint32_t offset, key;
        std::string text;
    };
    std::vector<Raw> raw;
    for (unsigned k = 0; k < count && pos + 4 <= size; ++k) {
        Raw r;
        r.offset = data[pos] | data[pos + 1] << 8;
        r.key = data[pos + 2];
        const size_t length = data[pos + 3] % 64;
        pos += 4;
        const size_t take = length < size - pos ? length : size - pos;
        r.text.assign(reinterpret_cast<const char *>(data + pos), take);
        r.text = r.text.substr(0, strlen(r.text.c_str())); // a replacement holds no zero
        pos += take;
        raw.push_back(r);
    }
    if (pos >= size)
        return 0;
    const std::vector<uint8_t> region(data + pos, data + size);
    const uint32_t n = static_cast<uint32_t>(region.size());
    const uintptr_t base = 0x10000;

    std::vector<LiveLaid> writes;
    for (const Raw &r : raw) {
        const uint32_t at = r.offset % n;
        const uint32_t key = r.key % (n - at) + 1; // a key found there fits in the region
        writes.push_back(LiveLaid{0, at, key, r.text});
    }
    const LiveRegions regions = {{base, &region}};
    const std::vector<LiveAfter> after = live_after(regions, writes);
    check(after.size() == writes.size());

    std::vector<uint8_t> state = region;
    std::vector<std::vector<uint8_t>> before_each;
    for (const LiveLaid &w : writes) {
        before_each.push_back(state);
        for (size_t i = 0; i <= w.text.size() && w.at + i < n; ++i)
            state[w.at + i] = i < w.text.size() ? static_cast<uint8_t>(w.text[i]) : 0;
    }
    for (size_t k = 0; k < writes.size(); ++k) {
        const LiveLaid &w = writes[k];
        const LiveAfter &a = after[k];
        const std::vector<uint8_t> &b = before_each[k];
        check(a.holder.start <= w.at);
        // From the start on, characters lead to the write, or one holds its first byte.
        uint32_t i = a.holder.start;
        while (i < w.at) {
            const uint32_t c = live_scan_character(b.data(), n, i);
            check(c != 0 && b[i] != 0);
            if (i + c > w.at)
                break;
            i += c;
        }
        check(a.holder.split == (i != w.at));
        check(!a.holder.split || (a.holder.split_at == i && i + 1 == w.at));
        check(a.before == read_text(b, a.holder.start));
        check(a.after == read_text(state, a.holder.start));
        check(a.next.size() == a.next_before.size() && a.next.size() == a.next_after.size());
        for (size_t t = 0; t < a.next.size(); ++t) {
            check(a.next[t] > a.holder.start + a.before.size() &&
                  a.next[t] <= w.at + w.text.size());
            check(b[a.next[t] - 1] == 0 && b[a.next[t]] != 0);
            check(a.next_after[t] == read_text(state, a.next[t]));
        }
        check(a.into == SIZE_MAX || (a.into < k && writes[a.into].at < w.at &&
                                     w.at < writes[a.into].at + writes[a.into].text.size()));

        const uint32_t to =
            static_cast<uint32_t>(w.at + w.text.size() + 1 < n ? w.at + w.text.size() + 1 : n);
        const LiveOverrun o = live_overrun(b.data(), n, base, w.at, to, odd_is_address, nullptr);
        if (!o.data) {
            const std::string bytes(reinterpret_cast<const char *>(b.data()) + w.at, to - w.at);
            check(bytes.compare(0, o.text.size(), o.text) == 0);
            check(o.text.size() == bytes.size() - (o.split ? 1 : 0));
        }
    }
    return 0;
}
