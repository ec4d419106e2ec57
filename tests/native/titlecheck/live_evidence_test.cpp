// The game's pointers gathered in one walk: which words count, for a 32-bit
// and a 64-bit game, in and out of address order.
#include "checker/live/live_evidence.h"
#include "checker/live/live_evidence_walk.h"

#include "tests/native/titlecheck/game_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A game for the walk: its regions in the order given.
struct Walked {
    std::vector<Region> regions;
    size_t walks = 0;
    bool ends_early = false; // a walk ends where its watch has enough
    static void walk(void *source, LiveRegionWatch watch, void *context) {
        Walked &game = *static_cast<Walked *>(source);
        ++game.walks;
        for (const Region &r : game.regions) {
            LiveRegion region{static_cast<uintptr_t>(r.base), static_cast<uint32_t>(r.bytes.size()),
                              static_cast<uint32_t>(r.bytes.size()),
                              reinterpret_cast<const uint8_t *>(r.bytes.data())};
            bool enough = false;
            if (game.ends_early)
                region.enough = &enough;
            watch(context, region);
            if (enough)
                break;
        }
    }
    static bool running(void *) { return true; }
    static bool never(void *, uint64_t) { return false; }
    LiveEvidence gather(uint32_t word) {
        return live_evidence_gather(LiveSource{walk, running, never, this}, word);
    }
};

// Three regions with a hole after the first: words that point backwards,
// forwards, into themselves, into the hole, past the last region, and one
// that is not aligned.
Walked three_regions(uint32_t word) {
    const uint64_t a = 0x10000, b = 0x30000, c = 0x31000;
    Walked game;
    std::string first = le(b + 4, word) + le(a + 8, word) + le(0x20000, word) + le(0, word) +
                        std::string(2, '\0') + le(c + 0x10, word) + std::string(word - 2, '\0');
    first.resize(0x1000, '\0');
    std::string second = le(a + 0xFFF, word) + le(c + 0x1000, word) + le(b + 4, word);
    second.resize(0x1000, '\0');
    std::string third = le(c, word) + le(a + 0x1000, word);
    third.resize(0x100, '\0');
    game.regions = {{a, first}, {b, second}, {c, third}};
    return game;
}

} // namespace

TEST(LiveEvidence, OneWalkGathersEveryAlignedPointer) {
    for (const uint32_t word : {4u, 8u}) {
        SCOPED_TRACE(word);
        Walked game = three_regions(word);
        const LiveEvidence evidence = game.gather(word);
        // The region past the first's end, the hole, the end of the last
        // region and the misaligned word are not there; a target pointed at
        // twice is there once.
        const std::vector<uint64_t> want = {0x10008, 0x10FFF, 0x30004, 0x31000};
        EXPECT_EQ(evidence.targets, want);
        EXPECT_TRUE(evidence.later.empty());
        ASSERT_EQ(evidence.readable.size(), 2u); // the second and third are one span
        EXPECT_EQ(evidence.readable[1].begin, 0x30000u);
        EXPECT_EQ(evidence.readable[1].end, 0x31100u);

        EXPECT_TRUE(live_evidence_points_at(evidence, 0x30004));
        EXPECT_FALSE(live_evidence_points_at(evidence, 0x30005));
        EXPECT_TRUE(live_evidence_points_into(evidence, 0x30000, 0x30005));
        EXPECT_FALSE(live_evidence_points_into(evidence, 0x30000, 0x30004)); // the end is out
        EXPECT_TRUE(live_evidence_is_address(evidence, 0x10FFF));
        EXPECT_FALSE(live_evidence_is_address(evidence, 0x11000));
        EXPECT_TRUE(live_evidence_is_address(evidence, 0x310FF));
        EXPECT_FALSE(live_evidence_is_address(evidence, 0x31100));
        const LiveTargets into = live_evidence_targets_into(evidence, 0x10000, 0x30004);
        ASSERT_EQ(into.last - into.first, 2);
        EXPECT_EQ(into.first[0], 0x10008u);
        EXPECT_EQ(into.first[1], 0x10FFFu);
    }
}

// The same eight bytes are two pointers of a 32-bit game and none of a
// 64-bit one.
TEST(LiveEvidence, ThePointerSizeIsTheGames) {
    Walked game;
    std::string bytes = le(0x10010, 4) + le(0x10020, 4);
    bytes.resize(0x100, '\0');
    game.regions = {{0x10000, bytes}};
    EXPECT_EQ(game.gather(4).targets, (std::vector<uint64_t>{0x10010, 0x10020}));
    EXPECT_TRUE(game.gather(8).targets.empty());
}

// The walk goes in address order; a region below the last one read is
// readable from then on, and only the words read before it miss it.
TEST(LiveEvidence, ARegionOutOfOrder) {
    for (const uint32_t word : {4u, 8u}) {
        SCOPED_TRACE(word);
        Walked game = three_regions(word);
        std::rotate(game.regions.begin(), game.regions.begin() + 1, game.regions.end());
        const LiveEvidence evidence = game.gather(word);
        // 0x10FFF, held in the second region, was read before the first.
        EXPECT_EQ(evidence.targets, (std::vector<uint64_t>{0x10008, 0x30004, 0x31000}));
        ASSERT_EQ(evidence.readable.size(), 2u);
        EXPECT_EQ(evidence.readable[0].begin, 0x10000u);
        EXPECT_EQ(evidence.readable[0].end, 0x11000u);
        EXPECT_EQ(evidence.readable[1].begin, 0x30000u);
        EXPECT_EQ(evidence.readable[1].end, 0x31100u);
    }
}

// A region full of values above it: those kept for later are made unique
// on the way and decided once the walk has reached their regions.
TEST(LiveEvidence, ManyValuesAboveTheRegionBeingRead) {
    const uint32_t count = 0x30000;
    const uint64_t low = 0x100000, high = 0x1000000;
    std::string values;
    for (uint32_t k = 0; k < count; ++k) // each target six times, and as many values past it
        values += le(k % 2 ? high + 0x200000 + 4 * k : high + 4 * ((k / 2) % 0x4000), 4);
    Walked game;
    game.regions = {{low, values}, {high, std::string(0x10000, '\0')}};
    const LiveEvidence evidence = game.gather(4);
    ASSERT_EQ(evidence.targets.size(), 0x10000u / 4);
    EXPECT_EQ(evidence.targets.front(), high);
    EXPECT_EQ(evidence.targets.back(), high + 0x10000 - 4);
}

// Gathered on the way of the walks that another reader makes: the first of
// them, and no walk of its own; the reader sees every region each time.
TEST(LiveEvidence, GatheredOnAnotherReadersWalk) {
    for (const uint32_t word : {4u, 8u}) {
        SCOPED_TRACE(word);
        Walked game = three_regions(word);
        const LiveEvidence alone = game.gather(word);
        game.walks = 0;
        LiveEvidenceWalk gathering;
        live_evidence_walk_begin(
            &gathering, LiveSource{Walked::walk, Walked::running, Walked::never, &game}, word);
        const LiveSource source = live_evidence_walk_source(&gathering);
        std::vector<uint64_t> seen;
        for (int pass = 0; pass < 2; ++pass)
            source.walk(
                source.source,
                [](void *context, const LiveRegion &region) {
                    static_cast<std::vector<uint64_t> *>(context)->push_back(region.base);
                },
                &seen);
        const LiveEvidence &evidence = live_evidence_walk_end(&gathering);
        EXPECT_EQ(game.walks, 2u);
        EXPECT_EQ(seen,
                  (std::vector<uint64_t>{0x10000, 0x30000, 0x31000, 0x10000, 0x30000, 0x31000}));
        EXPECT_EQ(evidence.targets, alone.targets);
        EXPECT_EQ(evidence.readable.size(), alone.readable.size());

        // A reader that has enough after the first region ends no walk
        // before the evidence has every region: the first walk goes on, the
        // second ends where the reader says.
        game.ends_early = true;
        live_evidence_walk_begin(
            &gathering, LiveSource{Walked::walk, Walked::running, Walked::never, &game}, word);
        const LiveSource early = live_evidence_walk_source(&gathering);
        seen.clear();
        for (int pass = 0; pass < 2; ++pass)
            early.walk(
                early.source,
                [](void *context, const LiveRegion &region) {
                    static_cast<std::vector<uint64_t> *>(context)->push_back(region.base);
                    if (region.enough)
                        *region.enough = true;
                },
                &seen);
        EXPECT_EQ(seen, (std::vector<uint64_t>{0x10000, 0x30000, 0x31000, 0x10000}));
        EXPECT_EQ(live_evidence_walk_end(&gathering).targets, alone.targets);
        game.ends_early = false;

        // With no walk through it, the end walks once for the evidence.
        game.walks = 0;
        live_evidence_walk_begin(
            &gathering, LiveSource{Walked::walk, Walked::running, Walked::never, &game}, word);
        EXPECT_EQ(live_evidence_walk_end(&gathering).targets, alone.targets);
        EXPECT_EQ(game.walks, 1u);
    }
}
