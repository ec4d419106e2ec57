/*
 * Measures the room a replacement has at a found text: the text and the zeros after it, set
 * against the replacement and its zero. When that falls short, it also gives the region's bytes
 * the write covers and the bytes it runs past the region's end.
 */
#include "checker/live/live_room.h"

#include "checker/live/live_scan.h"

LiveRoom live_room(const uint8_t *data, uint32_t size, uint32_t at, uint32_t text_length,
                   size_t replacement_length) {
    LiveRoom room{};
    // The finder only hands out texts inside the region.
    room.available = live_scan_room(data, size, at, text_length);
    room.zeros = room.available - text_length;
    const uint32_t i = at + room.available;
    const uint64_t needed = static_cast<uint64_t>(replacement_length) + 1;
    room.needed = needed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(needed);
    if (room.needed <= room.available)
        return room;
    // For example, at 10 with 4 available and 9 needed in a 16-byte region: the write ends at 19,
    // so it covers 2 bytes in the region and runs 3 past its end.
    const uint64_t write_end = static_cast<uint64_t>(at) + room.needed;
    const uint32_t inside_end = write_end > size ? size : static_cast<uint32_t>(write_end);
    room.overwritten.assign(reinterpret_cast<const char *>(data) + i, inside_end - i);
    room.past_end = static_cast<uint32_t>(write_end - inside_end);
    return room;
}
