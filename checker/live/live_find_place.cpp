/*
 * Tells where a found text stands among the zero-ended texts of a copy of a game region.
 * live_find_place finds the holding text with live_holder and reads it with live_reading, then
 * compares its start and end with the hit. live_find_place_bounded first tries the texts from
 * live_bounds_texts. It falls back to live_find_place when none of them holds the whole hit.
 */
#include "checker/live/live_find_place.h"

#include "checker/live/live_reading.h"
#include "checker/live/live_scan.h"

#include <algorithm>
#include <cstring>

LiveFindPlace live_find_place(const uint8_t *data, uint32_t size, uint32_t at, uint32_t length) {
    const LiveHolder holder = live_holder(data, size, at);
    LiveFindPlace place{LIVE_FIND_WHOLE, holder.start, std::string(), false};
    bool cut = false;
    place.text = live_reading(data, size, holder.start, &cut);
    const uint32_t end = holder.start + static_cast<uint32_t>(place.text.size());
    // The order decides: a split character wins over a run that was cut, and only a text read to
    // its zero is compared with the hit's end.
    if (holder.split) {
        place.kind = LIVE_FIND_SPLIT;
    } else if (cut) {
        place.kind = LIVE_FIND_UNENDED;
        place.at_end = end == size;
    } else if (holder.start == at) {
        place.kind = end == at + length ? LIVE_FIND_WHOLE : LIVE_FIND_START;
    } else {
        place.kind = end == at + length ? LIVE_FIND_END : LIVE_FIND_INSIDE;
    }
    return place;
}

LiveFindPlace live_find_place_bounded(const uint8_t *data, uint32_t size, uint32_t at,
                                      uint32_t length, const std::vector<LiveBoundedText> &texts) {
    // The last text that starts at or before the place.
    auto t = std::upper_bound(texts.begin(), texts.end(), at,
                              [](uint32_t a, const LiveBoundedText &x) { return a < x.offset; });
    if (t == texts.begin())
        return live_find_place(data, size, at, length);
    --t;
    const uint64_t end = uint64_t(t->offset) + t->length;
    // A text that starts before the hit but ends inside it does not hold it, so the zeros decide
    // instead.
    if (uint64_t(at) + length > end)
        return live_find_place(data, size, at, length);
    uint32_t i = t->offset;
    // Steps whole characters from the text's start. If a two-byte character starts at at-1, i
    // jumps to at+1 and the place is split. A step of 0 stops short with i < at, which is also
    // split.
    while (i < at) {
        const uint32_t n = live_scan_character(data, size, i);
        if (n == 0)
            break;
        i += n;
    }
    LiveFindPlace place{LIVE_FIND_WHOLE, t->offset,
                        std::string(reinterpret_cast<const char *>(data) + t->offset,
                                    std::min<uint32_t>(t->length, kLiveReadingLimit)),
                        false};
    if (i != at)
        place.kind = LIVE_FIND_SPLIT;
    else if (t->offset == at)
        place.kind = t->length == length ? LIVE_FIND_WHOLE : LIVE_FIND_START;
    else
        place.kind = end == uint64_t(at) + length ? LIVE_FIND_END : LIVE_FIND_INSIDE;
    return place;
}

bool live_find_never_written(const char *protection) {
    return strcmp(protection, "read-only") == 0;
}
