// What lexmend would do with a script in the game as read now: the region
// each block takes, where each record writes (earlier writes laid over later
// regions, as lexmend meets them), what each write leaves, and each miss.
// Facts only: live_forecast_said.h and live_said.h word them.
//
// The game is read once for every block: each block takes the first region
// that lexmend's own rule (game_region_accepts) accepts, with earlier blocks'
// writes laid over it. Where such a write may change that answer in a region
// the read did not keep, the block walks the game again, as lexmend would.
#pragma once
#include "checker/live/live_after.h"
#include "checker/live/live_reading.h"
#include "checker/live/live_room.h"
#include "checker/live/live_script.h"
#include "checker/live/live_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The largest region the forecast copies; a block whose region is larger is
// reported (LIVE_FORECAST_TOO_LARGE), never copied.
constexpr uint32_t kLiveCopyLimit = 256u << 20;

// Misses looked for in the rest of the game: each is a search of all of its memory.
constexpr size_t kLiveMissesLookedFor = 64;

typedef std::shared_ptr<const std::vector<uint8_t>> LiveBytes;

struct LiveQuoted {
    uintptr_t base;
    uint32_t at;
};

struct LivePartial {
    uintptr_t base;
    uint32_t got, size;
};

struct LiveBlockFacts {
    bool looked = false; // lexmend's reader reached it and looked for its element
    bool found = false;
    uintptr_t base = 0;
    uint32_t size = 0;
    uint32_t element_at = 0;
    // The region as read. What lexmend finds there, earlier blocks' writes
    // laid over it, is kept only while the block's records are followed:
    // a copy per block would cost the region's size for every block.
    LiveBytes raw;
    std::vector<LiveQuoted> quoted;   // regions given up for a quoted element text
    std::vector<LivePartial> partial; // regions read in part, up to the one taken
    std::vector<int> written_before;  // lines whose writes lie over the region
};

enum LiveDoes {
    LIVE_DOES_WRITE,
    LIVE_DOES_MISS_BEFORE, // the text stands only before the previous hit
    LIVE_DOES_PATCHED,     // the region holds the replacement and not the text
    LIVE_DOES_MISS,
};

struct LiveRecordFacts {
    size_t block, record; // in the script
    LiveDoes does;
    size_t write = SIZE_MAX;        // LIVE_DOES_WRITE: among the writes
    uintptr_t address = 0;          // MISS_BEFORE: the text; PATCHED: the replacement
    int previous_line = 0;          // MISS_BEFORE: the hit before
    uintptr_t previous_address = 0; // MISS_BEFORE
    bool looked_elsewhere = false;  // MISS: looked for in the rest of the game
    uintptr_t elsewhere_base = 0;   // MISS: the first other region that holds it, 0 for none
    uint32_t elsewhere_size = 0, elsewhere_at = 0;
};

struct LiveWrite {
    size_t block, record;
    int line;
    uintptr_t address;
    uint32_t at; // in the block's region
    std::string text;
    LiveRoom room;
    LiveOverrun overrun; // the bytes after the room that it covers
    LiveAfter after;     // after.into: the earlier write it starts inside
};

struct LiveSamePlace {
    int line, earlier_line;
    uintptr_t address;
};

enum LiveForecastEnd {
    LIVE_FORECAST_DONE,
    LIVE_FORECAST_ENDED,
    LIVE_FORECAST_TOO_LARGE,
    LIVE_FORECAST_UNREADABLE, // the script could not be opened for lexmend's reader
};

struct LiveForecast {
    LiveForecastEnd end = LIVE_FORECAST_DONE;
    uintptr_t too_large_base = 0; // LIVE_FORECAST_TOO_LARGE: the region
    uint32_t too_large_size = 0;
    std::vector<LiveBlockFacts> blocks; // one per block of the script
    std::vector<LiveRecordFacts> records;
    std::vector<LiveWrite> writes; // in lexmend's order
    std::vector<LiveSamePlace> same_places;
    size_t walks = 0; // walks over the game, each ended once it has what it needs
};

// Told where the forecast is: the block's line, its number and the count.
typedef void (*LiveProgress)(void *context, int line, size_t number, size_t total);

struct LiveForecastOptions {
    bool records = true; // follow the records with lexmend's reader (script.bytes)
    // Also take a region for each block that the reader passes over (a block
    // inside one it skips), for a list of every block; such a block stays
    // not looked.
    bool every_block = false;
    LiveProgress progress = nullptr;
    void *context = nullptr;
};

LiveForecast live_forecast(const LiveScript &script, const LiveSource &source,
                           const LiveForecastOptions &options);
