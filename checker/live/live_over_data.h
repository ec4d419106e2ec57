// The writes of a forecast held against the texts' bounds (live_bounds.h):
// a hit that is a whole bounded text gets that text's room, the same as
// --texts gives it, and every data word a write covers is named, inside the
// zeros too. Platform-free, on the forecast's copies of the regions.
#pragma once
#include "checker/live/live_bounds.h"
#include "checker/live/live_forecast.h"
#include "checker/live/live_reading.h"
#include "checker/live/live_script.h"

#include <cstdint>
#include <vector>

// A data word of the bounds: an aligned pointer-sized value that reads as an
// address of the game's memory.
struct LiveDataWord {
    uint32_t at;    // its offset in the region
    uint64_t value; // the address it reads as
};

// The bounds of each block's region as read (raw), for the blocks that have a
// write; empty for the others. Blocks that share one copy share its bounds.
std::vector<LiveBounds> live_blocks_bounds(const LiveForecast &forecast,
                                           const LiveEvidence &evidence);

// Where a write's hit is a whole text of its block's bounds, of the key's
// length, and no earlier write changes the bytes it measures, the write's
// room is that text's room when it is smaller than the zeros' (a data word or
// a text the game points to stands in them), and its overrun is measured
// again from there with is_address.
void live_bounded_rooms(const LiveScript &script, const std::vector<LiveBounds> &bounds,
                        LiveIsAddress is_address, void *context, LiveForecast *forecast);

// For each write, the data words of its block's bounds that its bytes (the
// replacement and its zero) cover, word bytes each; none for a write whose
// overrun already names the game's data, but those inside its room.
std::vector<std::vector<LiveDataWord>>
live_over_data(const LiveForecast &forecast, const std::vector<LiveBounds> &bounds, uint32_t word);
