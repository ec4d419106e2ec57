#include "checker/live/live_findings.h"

#include "checker/host/host.h"
#include "checker/live/live_bounds.h"
#include "checker/live/live_evidence_walk.h"
#include "checker/live/live_forecast.h"
#include "checker/live/live_forecast_said.h"
#include "checker/live/live_messages.h"
#include "checker/live/live_over_data.h"
#include "checker/live/live_room.h"
#include "checker/live/live_script.h"
#include "checker/live/live_tails.h"
#include "checker/live/live_words.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Says on standard error which block is read once the check takes longer
// than a second.
struct Progress {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int line = 0;
};

void say_progress(void *context, int line, size_t number, size_t total) {
    Progress &p = *static_cast<Progress *>(context);
    if (line == p.line || std::chrono::steady_clock::now() - p.start < std::chrono::seconds(1))
        return;
    p.line = line;
    fprintf(stderr, "%s%d (%zu of %zu)\n", LIVE_PROGRESS_TEXT, line, number, total);
}

struct Columns {
    int key, value;
};

// A hit that the texts' bounds (live_bounds.h) show to be a whole text, of
// the key's length, is no part of a longer one, whatever stands around it:
// a heap's bytes before a text the game points to, a pointer right after a
// field whose first byte reads as a letter.
void whole_texts(const LiveScript &script, const std::vector<LiveBounds> &bounds,
                 LiveForecast *forecast) {
    for (LiveWrite &w : forecast->writes) {
        const LiveBlockFacts &b = forecast->blocks[w.block];
        if (!w.after.inside || w.after.holder.split || !b.found || !b.raw)
            continue;
        // Only where the text that holds the hit reads as it did before any
        // write: the bounds are those of the game's memory as read.
        const std::vector<uint8_t> &raw = *b.raw;
        const std::string &before = w.after.before;
        const size_t start = w.after.holder.start;
        if (start + before.size() >= raw.size() || raw[start + before.size()] != 0 ||
            memcmp(raw.data() + start, before.data(), before.size()) != 0)
            continue;
        const size_t length = script.blocks[w.block].records[w.record].key.size();
        if (live_bounds_text_at(bounds[w.block].texts, w.at, length))
            w.after.inside = false;
    }
}

} // namespace

bool live_findings(const LiveSource &source, uint32_t word, const std::string &path,
                   const std::string &label, Findings *findings, std::string *error) {
    LiveScript script;
    if (!live_script_read(path, &script))
        return true; // the script check has said that it cannot be read
    Progress progress;
    LiveForecastOptions options;
    options.progress = say_progress;
    options.context = &progress;
    LiveEvidenceWalk gathering;
    live_evidence_walk_begin(&gathering, source, word);
    LiveForecast forecast = live_forecast(script, live_evidence_walk_source(&gathering), options);
    if (forecast.end == LIVE_FORECAST_ENDED) {
        *error = LIVE_ENDED_TEXT;
        return false;
    }
    if (forecast.end == LIVE_FORECAST_TOO_LARGE) {
        *error = live_too_large_words(forecast.too_large_base, forecast.too_large_size);
        return false;
    }
    if (forecast.end == LIVE_FORECAST_UNREADABLE) {
        *error = LIVE_UNREADABLE_SCRIPT_TEXT + host_path_utf8(path);
        return false;
    }
    LiveWriteExtras extras;
    extras.word = word;
    if (gathering.gathered) {
        const std::vector<LiveBounds> bounds = live_blocks_bounds(forecast, gathering.evidence);
        whole_texts(script, bounds, &forecast);
        live_bounded_rooms(script, bounds, source.is_address, source.source, &forecast);
        extras.over_data = live_over_data(forecast, bounds, gathering.evidence.word);
        extras.tails = live_tails(forecast, bounds, gathering.evidence.word);
    } else {
        extras.tails = live_tails(forecast, {}, word);
    }
    std::map<int, Columns> columns;
    for (const LiveBlock &b : script.blocks) {
        columns[b.line] = Columns{1, b.value_column};
        for (const LiveRecord &r : b.records)
            columns[r.line] = Columns{r.key_column, r.value_column};
    }
    for (const LiveSaidAt &s : live_forecast_said(script, forecast, extras)) {
        int column = 0;
        const auto c = columns.find(s.line);
        if (c != columns.end() && s.at != LIVE_AT_LINE)
            column = s.at == LIVE_AT_KEY ? c->second.key : c->second.value;
        finding_add_at(findings, s.rule, label, s.line, column, s.message,
                       s.shown.empty() ? std::string() : host_to_utf8(s.shown));
        findings->back().fields = s.fields;
    }
    return true;
}
