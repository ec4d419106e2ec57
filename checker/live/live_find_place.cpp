#include "checker/live/live_find_place.h"

#include "checker/live/live_reading.h"

#include <cstring>

LiveFindPlace live_find_place(const uint8_t *data, uint32_t size, uint32_t at, uint32_t length) {
    const LiveHolder holder = live_holder(data, size, at);
    LiveFindPlace place{LIVE_FIND_WHOLE, holder.start, std::string(), false};
    bool cut = false;
    place.text = live_reading(data, size, holder.start, &cut);
    const uint32_t end = holder.start + static_cast<uint32_t>(place.text.size());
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

bool live_find_never_written(const char *protection) {
    return strcmp(protection, "read-only") == 0;
}
