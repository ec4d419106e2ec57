#include "patcher/pattern.h"

#include <cstdlib>
#include <cstring>

SearchPattern g_pattern;

namespace {

// Interleaved scans pay off once each has this many window starts to cover.
constexpr uint32_t kLaneSpan = 512;
constexpr int kLanes = 4;

struct Scan {
    const uint8_t *data;
    const uint8_t *pat;
    const uint32_t *skip;
    uint32_t m;

    bool matches_at(uint32_t s) const {
        return data[s] == pat[0] && memcmp(data + s + 1, pat + 1, m - 2) == 0;
    }

    // First match with its start in [s, end], or -1; the window at end must fit.
    int32_t run(uint32_t s, uint32_t end) const {
        const uint8_t last = pat[m - 1];
        while (s <= end) {
            const uint8_t c = data[s + m - 1];
            if (c == last && matches_at(s))
                return static_cast<int32_t>(s);
            s += skip[c];
        }
        return -1;
    }
};

} // namespace

void pattern_set(const void *bytes, uint32_t length) {
    SearchPattern &p = g_pattern;
    uint8_t *resized = length ? static_cast<uint8_t *>(realloc(p.bytes, length)) : nullptr;
    if (!resized) {
        pattern_release();
        return;
    }
    p.bytes = resized;
    p.length = length;
    const uint8_t *src = static_cast<const uint8_t *>(bytes);
    for (uint32_t &entry : p.skip)
        entry = length;
    for (uint32_t i = 0; i + 1 < length; ++i) {
        p.bytes[i] = src[i];
        p.skip[src[i]] = length - 1 - i;
    }
    p.bytes[length - 1] = src[length - 1];
}

int32_t pattern_find(const uint8_t *data, uint32_t size, uint32_t start) {
    const uint32_t m = g_pattern.length;
    // Offsets are reported as int32: a larger buffer is searched in its first 2 GiB.
    if (size > INT32_MAX)
        size = INT32_MAX;
    if (m == 0 || start >= size || size - start < m)
        return -1;
    const uint8_t *pat = g_pattern.bytes;
    if (m == 1) { // every shift is 1: a plain byte scan, done by the library's fastest
        const void *hit = memchr(data + start, pat[0], size - start);
        return hit ? static_cast<int32_t>(static_cast<const uint8_t *>(hit) - data) : -1;
    }
    const Scan scan{data, pat, g_pattern.skip, m};
    const uint32_t limit = size - m; // last window start; s + skip never passes size
    const uint32_t windows = limit - start + 1;
    if (windows < kLaneSpan * kLanes)
        return scan.run(start, limit);

    // One scan is bound by the latency of its chain of table look-ups. The
    // window starts are cut into consecutive stretches, each scanned on its
    // own and all interleaved, so their look-ups overlap. A scan finds the
    // first match of its stretch, so the first stretch holding a match gives
    // the same answer as one scan from start.
    const uint8_t last = pat[m - 1];
    const uint32_t span = windows / kLanes;
    uint32_t s[kLanes], end[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        s[k] = start + static_cast<uint32_t>(k) * span;
        end[k] = k + 1 < kLanes ? s[k] + span - 1 : limit;
    }
    int found = kLanes; // the first stretch known to hold a match at s[found]
    for (;;) {
        uint8_t c[kLanes];
        bool candidate = false;
#pragma GCC unroll 4
        for (int k = 0; k < kLanes; ++k) {
            c[k] = data[s[k] + m - 1];
            candidate |= c[k] == last;
        }
        if (candidate) {
            for (int k = 0; k < kLanes && found == kLanes; ++k)
                if (c[k] == last && scan.matches_at(s[k]))
                    found = k;
            if (found < kLanes)
                break;
        }
        bool done = false;
#pragma GCC unroll 4
        for (int k = 0; k < kLanes; ++k) {
            s[k] += scan.skip[c[k]];
            done |= s[k] > end[k];
        }
        if (done)
            break;
    }
    for (int k = 0; k < found; ++k) {
        const int32_t hit = scan.run(s[k], end[k]);
        if (hit >= 0)
            return hit;
    }
    return found < kLanes ? static_cast<int32_t>(s[found]) : -1;
}

void pattern_release() {
    free(g_pattern.bytes);
    g_pattern.bytes = nullptr;
    g_pattern.length = 0;
}
