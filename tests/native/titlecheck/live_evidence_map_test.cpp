// The game's pointers gathered with its map told before the walk: the same
// evidence as without it, and what a game that changes between the map and
// the walk leaves.
#include "checker/live/live_evidence.h"
#include "checker/live/live_evidence_walk.h"

#include "tests/native/titlecheck/game_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A game that tells a map, which need not be the regions it walks.
struct Mapped {
    std::vector<Region> regions;
    std::vector<LiveSpan> map;
    size_t maps = 0;
    static void walk(void *source, LiveRegionWatch watch, void *context) {
        for (const Region &r : static_cast<Mapped *>(source)->regions) {
            const LiveRegion region{static_cast<uintptr_t>(r.base),
                                    static_cast<uint32_t>(r.bytes.size()),
                                    static_cast<uint32_t>(r.bytes.size()),
                                    reinterpret_cast<const uint8_t *>(r.bytes.data())};
            watch(context, region);
        }
    }
    static void tell(void *source, LiveSpanWatch watch, void *context) {
        Mapped &game = *static_cast<Mapped *>(source);
        ++game.maps;
        for (const LiveSpan &s : game.map)
            watch(context, s);
    }
    static bool running(void *) { return true; }
    static bool never(void *, uint64_t) { return false; }
    // The map of the regions walked.
    void map_as_walked() {
        map.clear();
        for (const Region &r : regions)
            map.push_back(LiveSpan{r.base, r.base + r.bytes.size()});
    }
    LiveSource source(bool with_map) {
        return LiveSource{walk, running, never, this, with_map ? tell : nullptr};
    }
};

uint32_t next(uint32_t *seed) {
    *seed = *seed * 1103515245u + 12345u;
    return *seed >> 8;
}

// Regions of pseudo-random words, some of them addresses in one region or
// another, edges not on page bounds, a one-page hole and a far region.
Mapped random_game(uint32_t word, uint32_t seed) {
    Mapped game;
    const uint64_t bases[] = {0x10000, 0x10F00, 0x12F00, 0x400010, 0x7FFE0000};
    const uint32_t sizes[] = {0xF00, 0x1000, 0x3008, 0x20000, 0x10000};
    for (size_t k = 0; k < 5; ++k) {
        std::string bytes;
        while (bytes.size() < sizes[k]) {
            const uint32_t pick = next(&seed);
            const uint64_t value =
                pick % 3
                    ? (uint64_t(next(&seed)) << 32 | next(&seed)) >> (word == 4 ? 32 : pick % 40)
                    : bases[pick % 5] + next(&seed) % (sizes[pick % 5] + 64);
            bytes += le(value, word);
        }
        bytes.resize(sizes[k]);
        game.regions.push_back(Region{bases[k], bytes});
    }
    game.map_as_walked();
    return game;
}

} // namespace

TEST(LiveEvidenceMap, TheSameEvidenceAsWithoutTheMap) {
    for (const uint32_t word : {4u, 8u})
        for (const uint32_t seed : {1u, 7u, 99u}) {
            SCOPED_TRACE(testing::Message() << word << " " << seed);
            Mapped game = random_game(word, seed);
            const LiveEvidence plain = live_evidence_gather(game.source(false), word);
            const LiveEvidence mapped = live_evidence_gather(game.source(true), word);
            EXPECT_EQ(game.maps, 1u);
            EXPECT_FALSE(plain.targets.empty());
            EXPECT_EQ(mapped.targets, plain.targets);
            ASSERT_EQ(mapped.readable.size(), plain.readable.size());
            for (size_t k = 0; k < plain.readable.size(); ++k) {
                EXPECT_EQ(mapped.readable[k].begin, plain.readable[k].begin);
                EXPECT_EQ(mapped.readable[k].end, plain.readable[k].end);
            }
            EXPECT_TRUE(mapped.map.empty());
            EXPECT_TRUE(mapped.map_pages.empty());
        }
}

// A game that changed between its map and the walk: a region the walk
// reads that the map lacks counts only for the words read after it; a part
// of the map the walk does not read is no target; nothing is a target that
// the walk without a map would not find.
TEST(LiveEvidenceMap, AGameThatChangedSinceItsMap) {
    const uint64_t a = 0x10000, b = 0x30000, c = 0x50000, gone = 0x70000;
    struct Case {
        const char *name;
        std::vector<LiveSpan> map;
        std::vector<uint64_t> want;
    };
    const std::vector<Case> cases = {
        {"as walked",
         {{a, a + 0x1000}, {b, b + 0x2000}, {c, c + 0x1000}},
         {a + 8, b, b + 0x1800, c + 0xFFC}},
        {"b appeared", {{a, a + 0x1000}, {c, c + 0x1000}}, {a + 8, b, c + 0xFFC}},
        {"b grew", {{a, a + 0x1000}, {b, b + 0x1000}, {c, c + 0x1000}}, {a + 8, b, c + 0xFFC}},
        {"a mapped region is not read",
         {{a, a + 0x1000}, {b, b + 0x2000}, {c, c + 0x1000}, {gone, gone + 0x1000}},
         {a + 8, b, b + 0x1800, c + 0xFFC}},
        {"only a was mapped", {{a, a + 0x1000}}, {a + 8, b}},
    };
    for (const uint32_t word : {4u, 8u})
        for (const Case &t : cases) {
            SCOPED_TRACE(testing::Message() << word << " " << t.name);
            // a points into b's grown part, c and the region gone; b into a
            // and c; c into a, b and the region gone.
            std::string first = le(b + 0x1800, word) + le(c + 0xFFC, word) + le(gone + 16, word);
            first.resize(0x1000, '\0');
            std::string second = le(a + 8, word) + le(c + 0xFFC, word);
            second.resize(0x2000, '\0');
            std::string third = le(a + 8, word) + le(b, word) + le(gone, word);
            third.resize(0x1000, '\0');
            Mapped game;
            game.regions = {{a, first}, {b, second}, {c, third}};
            game.map = t.map;
            EXPECT_EQ(live_evidence_gather(game.source(true), word).targets, t.want);
        }
}

// The gathering on another reader's walk asks the map once, before it.
TEST(LiveEvidenceMap, GatheredOnAnotherReadersWalk) {
    for (const uint32_t word : {4u, 8u}) {
        SCOPED_TRACE(word);
        Mapped game = random_game(word, 3);
        const LiveEvidence alone = live_evidence_gather(game.source(false), word);
        LiveEvidenceWalk gathering;
        live_evidence_walk_begin(&gathering, game.source(true), word);
        const LiveSource source = live_evidence_walk_source(&gathering);
        EXPECT_NE(source.map, nullptr);
        size_t regions = 0;
        for (int pass = 0; pass < 2; ++pass)
            source.walk(
                source.source,
                [](void *context, const LiveRegion &) { ++*static_cast<size_t *>(context); },
                &regions);
        EXPECT_EQ(regions, 2 * game.regions.size());
        EXPECT_EQ(live_evidence_walk_end(&gathering).targets, alone.targets);
        EXPECT_EQ(game.maps, 1u);
    }
}
