// The live check's findings over a simulated game (the LiveSource seam), where
// the check cannot finish: a region over the copy limit and an allocation
// that fails both end it with exit code 3 and say why.
#include "checker/live/live.h"
#include "checker/live/live_findings.h"
#include "checker/live/live_forecast.h"
#include "checker/out_of_memory.h"
#include "tests/native/titlecheck/live_test_script.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// One region of the simulated game.
struct Game {
    uintptr_t base;
    uint32_t size;
    const uint8_t *data;
};

void game_walk(void *source, LiveRegionWatch watch, void *context) {
    const Game &g = *static_cast<const Game *>(source);
    watch(context, LiveRegion{g.base, g.size, g.size, g.data, "read-write"});
}

bool game_running(void *) {
    return true;
}

bool game_is_address(void *, uint64_t) {
    return false;
}

// What operator new does when the system refuses memory: it calls the new
// handler. The sanitizers' allocator ends the process itself instead, so the
// walk takes that step in place of a real refusal.
void game_walk_refused(void *, LiveRegionWatch, void *) {
    std::new_handler handler = std::get_new_handler();
    if (!handler)
        throw std::bad_alloc();
    handler();
}

} // namespace

TEST(LiveFindingsUnfinished, RegionOverTheCopyLimit) {
    // Untouched anonymous pages read as zeros and cost no memory.
    const size_t size = size_t{kLiveCopyLimit} + 1;
    void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    memcpy(mapped, "MENU\0Start", 10);
    Game game{0x10000000, static_cast<uint32_t>(size), static_cast<const uint8_t *>(mapped)};
    const LiveSource source{game_walk, game_running, game_is_address, &game};
    const std::string path = live_test_script("titlecheck_live_too_large.dat");

    Findings findings;
    std::string error;
    const bool finished = live_findings(source, 4, path, "lexmend.dat", &findings, &error);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(error, "the region at 0x10000000 (268435457 bytes) is larger than the 256 MiB the "
                     "check copies of one region: its texts cannot be checked");
    EXPECT_EQ(live_exit_code(finished, findings), 3);

    // One byte less is copied and checked: "Go" leaves "rt" of "Start"
    // after its zero, the one warning.
    game.size = kLiveCopyLimit;
    error.clear();
    EXPECT_TRUE(live_findings(source, 4, path, "lexmend.dat", &findings, &error));
    EXPECT_EQ(error, "");
    size_t warnings = 0;
    for (const Finding &f : findings)
        warnings += f.severity != FINDING_NOTE && f.severity != FINDING_INFO;
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const Finding &f) {
        return f.rule == RULE_LIVE_TAIL && f.line == 2 &&
               f.message.find("leaves \"rt\" at 0x10000008") != std::string::npos;
    }));
    EXPECT_EQ(live_exit_code(true, findings), 1);
    munmap(mapped, size);
    std::remove(path.c_str());
}

TEST(LiveFindingsUnfinishedDeathTest, AllocationRefusedDuringTheWalk) {
    const std::string path = live_test_script("titlecheck_live_refused.dat");
    Game game{0x10000000, 0, nullptr};
    const LiveSource source{game_walk_refused, game_running, game_is_address, &game};
    EXPECT_EXIT(
        {
            std::set_new_handler(titlecheck_out_of_memory);
            Findings findings;
            std::string error;
            live_findings(source, 4, path, "lexmend.dat", &findings, &error);
        },
        testing::ExitedWithCode(3),
        "^titlecheck: out of memory: what the check reads does not fit in what this process can "
        "hold\n$");
    std::remove(path.c_str());
}
