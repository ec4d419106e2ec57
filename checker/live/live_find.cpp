#include "checker/live/live_find.h"

#include "checker/live/live_evidence.h"
#include "checker/live/live_host.h"
#include "checker/live/live_memory.h"
#include "patcher/game.h"
#include "patcher/pattern.h"

#include <cstddef>
#include <cstdio>

namespace {

struct FindWalk {
    LiveFindFacts facts;
    uint32_t length; // of the text looked for
    const LiveEvidence *evidence;
};

void find_watch(void *context, const LiveRegion &r) {
    FindWalk *walk = static_cast<FindWalk *>(context);
    LiveFindFacts &facts = walk->facts;
    bool first = true;
    // The region's texts with their bounds, made at its first place kept.
    bool bounded = false;
    std::vector<LiveBoundedText> texts;
    LiveFindWalk rest = LIVE_FIND_BEYOND_TAKEN; // of the places after the region's first
    for (int32_t at = pattern_find(r.data, r.size, 0); at >= 0;
         at = pattern_find(r.data, r.size, static_cast<uint32_t>(at) + 1)) {
        const uint32_t a = static_cast<uint32_t>(at);
        LiveFindWalk verdict = rest;
        bool taken = false;
        // Before the region taken, the first place decides by lexmend's own rule.
        if (first && !facts.taken) {
            taken = game_region_accepts(r.data, r.size);
            verdict = taken ? LIVE_FIND_TAKEN : LIVE_FIND_QUOTED_FIRST;
            rest = taken ? LIVE_FIND_AFTER_TAKEN : LIVE_FIND_QUOTED_REGION;
        }
        first = false;
        if (facts.places.size() >= kLiveFindKept && !taken) {
            ++facts.more;
            continue;
        }
        if (!bounded) {
            texts = live_bounds_texts(r.data, r.size, r.base, *walk->evidence, true).texts;
            bounded = true;
        }
        const LiveFound found{r.base,
                              r.size,
                              r.protection,
                              a,
                              a > 0 && r.data[a - 1] == '"',
                              r.got < r.size,
                              verdict,
                              live_find_place_bounded(r.data, r.size, a, walk->length, texts)};
        if (taken) {
            facts.taken = true;
            facts.taken_place = found;
        }
        if (facts.places.size() < kLiveFindKept)
            facts.places.push_back(found);
        else
            ++facts.more;
    }
}

// Written whole and at once: if the game ends later, the watch on it prints
// its words straight to the handles, after what is printed here.
void put(const std::string &out) {
    fputs(out.c_str(), stdout);
    fflush(stdout);
}

} // namespace

int live_find_list(GameProcess process, const LiveFindGame &game,
                   const std::vector<std::string> &texts, bool as_json, LiveFindProgress progress,
                   void *context) {
    put(live_find_game_said(game, as_json));
    const auto unread_from = [&](size_t i) {
        return live_find_ended_said(
            std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(i), texts.end()),
            as_json);
    };
    int code = 0;
    // The game's pointers, for what each place is: one walk of their own,
    // as every place of a text is judged while its region is read.
    LiveEvidence evidence;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Said by the watch on the game when it ends while this text is read.
        const LiveFindEnded ended = unread_from(i);
        live_host_on_end(ended.out, ended.err);
        if (progress)
            progress(context, i);
        if (i == 0)
            evidence =
                live_evidence_gather(live_host_source(process), live_memory_pointer_size(process));
        FindWalk walk;
        walk.evidence = &evidence;
        walk.facts.text = texts[i];
        walk.length = static_cast<uint32_t>(texts[i].size());
        pattern_set(texts[i].data(), walk.length);
        live_host_walk_all(process, find_watch, &walk);
        pattern_release();
        if (!live_host_running(process)) {
            // The walk may have stopped early with the game: this text is not read either.
            put(ended.out);
            fputs(ended.err.c_str(), stderr);
            return 3;
        }
        // This text is read: from here on, a game that ends leaves only the rest unread.
        const LiveFindEnded later = unread_from(i + 1);
        live_host_on_end(later.out, later.err);
        if (walk.facts.places.empty() && walk.facts.more == 0)
            code = 1;
        put(live_find_said(walk.facts, as_json));
    }
    return code;
}
