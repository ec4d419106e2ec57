/*
 * Reads Shift-JIS texts out of a copy of a game's memory region, by offsets into data of size
 * bytes. live_holder walks back from an offset to the start of the text holding it, live_reading
 * takes the zero-ended text at a start, and live_text_starts lists every start in a range.
 * live_overrun judges whether the bytes a write spills onto are game data or text. All of them
 * take character lengths from live_scan_character, where zero means no character starts at that
 * byte.
 */
#include "checker/live/live_reading.h"

#include "checker/live/live_room.h"
#include "checker/live/live_scan.h"
#include "checker/live/live_words.h"

#include <cstdio>
#include <cstring>

namespace {

// How far back the start of a text is looked for: no text of a game is
// longer, and a region of data without zeros is read no further.
constexpr uint32_t kBackLimit = 4096;

// Two uppercase hex digits, then the offset as live_offset_words words it.
std::string byte_words(uint8_t byte, uint32_t offset) {
    char text[64];
    snprintf(text, sizeof text, "the byte %02X at ", byte);
    return text + live_offset_words(offset);
}

} // namespace

LiveHolder live_holder(const uint8_t *data, uint32_t size, uint32_t at) {
    // At 5000 the walk back stops at 904; a start found at that floor may lie inside a longer run.
    const uint32_t floor = at > kBackLimit ? at - kBackLimit : 0;
    uint32_t i = at;
    while (i > floor && data[i - 1] != 0)
        --i;
    LiveHolder holder{i, false, 0};
    while (i < at) {
        const uint32_t n = live_scan_character(data, size, i);
        // A byte that starts no character cannot be part of the text: the holder restarts just
        // after it.
        if (n == 0) {
            holder.start = ++i;
            continue;
        }
        // A character straddling at makes at land on its second byte; split_at names its first.
        if (i + n > at) {
            holder.split = true;
            holder.split_at = i;
            break;
        }
        i += n;
    }
    return holder;
}

std::string live_reading(const uint8_t *data, uint32_t size, uint32_t start, bool *cut) {
    const uint32_t room = size > start ? size - start : 0;
    // cut reports that no zero was found within the limit or before the region's end, so the text
    // may go on.
    const uint32_t limit = room < kLiveReadingLimit ? room : kLiveReadingLimit;
    const void *zero = memchr(data + start, 0, limit);
    const uint32_t length =
        zero ? static_cast<uint32_t>(static_cast<const uint8_t *>(zero) - (data + start)) : limit;
    if (cut)
        *cut = !zero;
    return std::string(reinterpret_cast<const char *>(data) + start, length);
}

namespace {

// Whether data[i..) up to the next zero (or the region's end) is characters.
bool is_text(const uint8_t *data, uint32_t size, uint32_t i) {
    while (i < size && data[i] != 0) {
        const uint32_t n = live_scan_character(data, size, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

} // namespace

std::vector<uint32_t> live_text_starts(const uint8_t *data, uint32_t size, uint32_t from,
                                       uint32_t to) {
    std::vector<uint32_t> starts;
    // Begins at 1 or later so that data[i - 1] exists: offset 0 is never a start.
    for (uint32_t i = from > 0 ? from : 1; i < to && i < size; ++i)
        if (data[i - 1] == 0 && data[i] != 0 && is_text(data, size, i))
            starts.push_back(i);
    return starts;
}

LiveOverrun live_overrun(const uint8_t *data, uint32_t size, uintptr_t base, uint32_t from,
                         uint32_t to, LiveIsAddress is_address, void *context) {
    LiveOverrun overrun{};
    if (to > size)
        to = size;
    constexpr uint32_t word = sizeof(void *); // the game is built as this program is
    // Steps over words aligned in the game's addresses. Base 0x1003, from 2 and word 8 give
    // misaligned 5; as from is below 5, the first word is at 5, address 0x1008. Otherwise the word
    // holding from is rounded down and may begin before it.
    const uint32_t misaligned = static_cast<uint32_t>((base + from) % word);
    for (uint32_t w = from >= misaligned ? from - misaligned : from + word - misaligned;
         is_address && w < to && size - w >= word; w += word) {
        uint64_t value = 0;
        // Little-endian: the word's last byte ends up highest.
        for (uint32_t b = word; b-- > 0;)
            value = value << 8 | data[w + b];
        // A zero word is never taken as an address.
        if (value && is_address(context, value)) {
            overrun.data = true;
            char text[96];
            snprintf(text, sizeof text, "the %u bytes at %s read as the address %s",
                     static_cast<unsigned>(word), live_address(base + w).c_str(),
                     live_address(static_cast<uintptr_t>(value)).c_str());
            overrun.why = std::string(text) + " in the game's memory";
            return overrun;
        }
    }
    // Second pass: each run of bytes up to a zero must be characters.
    uint32_t i = from;
    while (i < to) {
        if (data[i] == 0) {
            ++i;
            continue;
        }
        const uint32_t piece = i;
        uint32_t chars = 0, last = 0;
        while (i < to && data[i] != 0) {
            last = live_scan_character(data, size, i);
            if (last == 0) {
                overrun.data = true;
                overrun.why = byte_words(data[i], i) + " starts no Shift-JIS character";
                return overrun;
            }
            if (i + last > to) { // the write ends between its two bytes
                overrun.split = true;
                overrun.split_character.assign(reinterpret_cast<const char *>(data) + i, 2);
                // The split character's bytes are left out of the text: to shrinks to its first
                // byte.
                to = i;
                break;
            }
            i += last;
            ++chars;
        }
        // A single one-byte character with zeros on both sides reads as data, not text; a run cut
        // off by to counts as alone only if a zero follows it.
        const bool alone = piece > 0 && data[piece - 1] == 0 && i < size && data[i] == 0;
        if (chars == 1 && last == 1 && alone && !overrun.split) {
            overrun.data = true;
            overrun.why = byte_words(data[piece], piece) + " stands alone between zero bytes";
            return overrun;
        }
    }
    // Nothing read as data: the covered bytes, up to any split character, are the text that is
    // overwritten.
    overrun.text.assign(reinterpret_cast<const char *>(data) + from, to - from);
    return overrun;
}
