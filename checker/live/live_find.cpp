#include "checker/live/live_find.h"

#include "checker/live/live_host.h"
#include "checker/live/live_room.h"
#include "checker/live/live_words.h"
#include "checker/text/plural.h"
#include "checker/output/report.h"
#include "patcher/game.h"
#include "patcher/pattern.h"

#include <cstdio>
#include <vector>

namespace {

// This many places of one text are kept; beyond them they are counted.
constexpr size_t kPlaceLimit = 100000;

enum Verdict { TAKEN, QUOTED_FIRST, WITH_QUOTED_REGION, AFTER_TAKEN, BEYOND_TAKEN };

struct VerdictInfo {
    const char *id;
    const char *why;
};

const VerdictInfo kVerdicts[] = {
    {"taken", "taken: lexmend's walk takes this region, and this is its element text"},
    {"passed-over-quoted",
     "passed over: it follows a double quote and is the first place in its region, so the walk "
     "gives the whole region up"},
    {"passed-over-region", "passed over with its region, whose first place follows a double quote"},
    {"after-taken", "in the region taken, after its element text"},
    {"beyond-taken", "beyond the region taken: the walk has stopped before it"},
};

struct Place {
    uintptr_t base;
    uint32_t size;
    const char *protection;
    uint32_t at;
    bool quoted;
    bool partial; // the region was read in part
    Verdict verdict;
};

struct FindWalk {
    std::vector<Place> places;
    size_t more = 0; // places beyond kPlaceLimit
    bool taken = false;
};

void find_watch(void *context, const LiveRegion &r) {
    FindWalk *walk = static_cast<FindWalk *>(context);
    bool first = true;
    Verdict rest = BEYOND_TAKEN; // of the places after the region's first
    for (int32_t at = pattern_find(r.data, r.size, 0); at >= 0;
         at = pattern_find(r.data, r.size, static_cast<uint32_t>(at) + 1)) {
        const uint32_t a = static_cast<uint32_t>(at);
        Verdict verdict = rest;
        // Before the region taken, the first place decides by lexmend's own rule.
        if (first && !walk->taken) {
            walk->taken = game_region_accepts(r.data, r.size);
            verdict = walk->taken ? TAKEN : QUOTED_FIRST;
            rest = walk->taken ? AFTER_TAKEN : WITH_QUOTED_REGION;
        }
        first = false;
        if (walk->places.size() < kPlaceLimit)
            walk->places.push_back(Place{r.base, r.size, r.protection, a,
                                         a > 0 && r.data[a - 1] == '"', r.got < r.size, verdict});
        else
            ++walk->more;
    }
}

} // namespace

bool live_find_print(GameProcess process, const std::string &text, bool as_json) {
    pattern_set(text.data(), static_cast<uint32_t>(text.size()));
    FindWalk walk;
    live_host_walk_all(process, find_watch, &walk);
    pattern_release();
    const size_t count = walk.places.size() + walk.more;
    const Place *taken = nullptr;
    for (const Place &p : walk.places)
        if (p.verdict == TAKEN)
            taken = &p;
    if (as_json) {
        for (const Place &p : walk.places)
            printf("{\"find\":%s,\"address\":\"%s\",\"region\":\"%s\",\"size\":%u,"
                   "\"protection\":\"%s\",\"offset\":%u,\"quoted\":%s,\"partial\":%s,"
                   "\"walk\":\"%s\",\"why\":%s}\n",
                   live_json_text(text).c_str(), live_address(p.base + p.at).c_str(),
                   live_address(p.base).c_str(), p.size, p.protection, p.at,
                   p.quoted ? "true" : "false", p.partial ? "true" : "false",
                   kVerdicts[p.verdict].id, report_json_string(kVerdicts[p.verdict].why).c_str());
        printf("{\"find\":%s,\"places\":%zu,\"taken\":%s}\n", live_json_text(text).c_str(), count,
               taken ? ("\"" + live_address(taken->base + taken->at) + "\"").c_str() : "null");
        return count > 0;
    }
    std::string head = live_quoted(text) + " (" + live_hex_bytes(text) + "): ";
    if (count == 0) {
        printf("%snowhere in the game's readable memory\n", head.c_str());
        return false;
    }
    head += text_plural(count, "place", "places") + " in the game's readable memory; ";
    head += taken ? "lexmend's walk takes the one at " + live_address(taken->base + taken->at)
                  : std::string("lexmend's walk takes none of them: a !SJIS block of this text "
                                "shows an error box");
    printf("%s\n", head.c_str());
    for (const Place &p : walk.places)
        printf("  %s  %s in %s, %s%s%s: %s\n", live_address(p.base + p.at).c_str(),
               live_offset_words(p.at).c_str(), live_region_words(p.base, p.size).c_str(),
               p.protection, p.quoted ? ", behind a double quote" : "",
               p.partial ? ", read in part" : "", kVerdicts[p.verdict].why);
    if (walk.more)
        printf("  and %s more, not shown\n", text_plural(walk.more, "place", "places").c_str());
    return true;
}
