#include "patcher/pattern.h"

#include <cstdlib>
#include <cstring>

SearchPattern g_pattern;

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
    const uint32_t *skip = g_pattern.skip;
    const uint8_t first = pat[0];
    const uint8_t last = pat[m - 1];
    const uint32_t limit = size - m; // last window start; s + skip never passes size
    uint32_t s = start;
    while (s <= limit) {
        const uint8_t c = data[s + m - 1];
        if (c == last && data[s] == first && memcmp(data + s + 1, pat + 1, m - 2) == 0)
            return static_cast<int32_t>(s);
        s += skip[c];
    }
    return -1;
}

void pattern_release() {
    free(g_pattern.bytes);
    g_pattern.bytes = nullptr;
    g_pattern.length = 0;
}
