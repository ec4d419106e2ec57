// What the live check says of a forecast: the findings of its blocks,
// records and writes and the summary, each placed at its line. Platform-free:
// the facts come from live_forecast, the words of one write from live_said.
#pragma once
#include "checker/finding.h"
#include "checker/live/live_forecast.h"
#include "checker/live/live_over_data.h"
#include "checker/live/live_script.h"
#include "checker/live/live_tails.h"

#include <string>
#include <vector>

// Where on its line a finding points.
enum LiveAt { LIVE_AT_LINE, LIVE_AT_KEY, LIVE_AT_VALUE };

struct LiveSaidAt {
    Rule rule;
    int line; // 0: the whole script
    LiveAt at;
    std::string message;
    std::string shown; // Shift-JIS, or ""
    std::vector<FindingField> fields;
};

// What the texts' bounds and the game after every write add to the writes.
struct LiveWriteExtras {
    uint32_t word = 4;                                // the game's pointer size
    std::vector<std::vector<LiveDataWord>> over_data; // by write; none where shorter
    LiveTails tails;
};

// Every finding of the forecast in line order, the summary last.
std::vector<LiveSaidAt> live_forecast_said(const LiveScript &script, const LiveForecast &forecast,
                                           const LiveWriteExtras &extras = LiveWriteExtras());
