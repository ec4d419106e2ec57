// A script that goes while the game is read: lexmend's reader cannot open it
// for the forecast, and the check says so and ends with exit code 3 rather
// than reporting a script that writes nothing. Under Wine: natively the
// reader reads the bytes read before, never the file again.
#include "checker/live/live.h"
#include "checker/live/live_findings.h"
#include "checker/live/live_forecast.h"
#include "checker/live/live_script.h"
#include "tests/native/titlecheck/live_test_script.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const uint8_t kRegion[] = "MENU\0Start\0\0\0\0";

struct Game {
    std::string script; // removed by the first walk
};

void walk_and_remove(void *source, LiveRegionWatch watch, void *context) {
    DeleteFileA(static_cast<Game *>(source)->script.c_str());
    watch(context, LiveRegion{0x10000000, sizeof kRegion, sizeof kRegion, kRegion, "read-write"});
}

bool running(void *) {
    return true;
}

bool is_address(void *, uint64_t) {
    return false;
}

} // namespace

TEST(LiveScriptUnreadable, GoneWhileTheGameIsRead) {
    Game game{live_test_script("titlecheck_unreadable.dat")};
    const LiveSource source{walk_and_remove, running, is_address, &game};

    LiveScript script;
    ASSERT_TRUE(live_script_read(game.script, &script));
    const LiveForecast forecast = live_forecast(script, source, LiveForecastOptions{});
    EXPECT_EQ(forecast.end, LIVE_FORECAST_UNREADABLE);
    EXPECT_TRUE(forecast.writes.empty());

    game.script = live_test_script("titlecheck_unreadable.dat");
    Findings findings;
    std::string error;
    const bool finished =
        live_findings(source, sizeof(void *), game.script, "lexmend.dat", &findings, &error);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(error, "cannot read the script: " + game.script);
    EXPECT_EQ(live_exit_code(finished, findings), 3);

    // Kept in place, the same script is read and its record written.
    struct Kept {
        static void walk(void *, LiveRegionWatch watch, void *context) {
            watch(context,
                  LiveRegion{0x10000000, sizeof kRegion, sizeof kRegion, kRegion, "read-write"});
        }
    };
    game.script = live_test_script("titlecheck_unreadable.dat");
    const LiveSource kept{Kept::walk, running, is_address, nullptr};
    ASSERT_TRUE(live_script_read(game.script, &script));
    const LiveForecast written = live_forecast(script, kept, LiveForecastOptions{});
    EXPECT_EQ(written.end, LIVE_FORECAST_DONE);
    EXPECT_EQ(written.writes.size(), 1u);
    DeleteFileA(game.script.c_str());
}
