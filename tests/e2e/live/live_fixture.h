// A test suite that runs titlecheck and lexmend against copies of the
// stand-in game, made once for the suite.
#pragma once

#include "tests/e2e/live/live_harness.h"

#include <gtest/gtest.h>

#include <vector>

class LiveGameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(robot_file_exists(titlecheck_path())) << titlecheck_path();
        ASSERT_TRUE(robot_file_exists(lexmend_path())) << lexmend_path();
        copies_ = new GameCopies;
    }
    static void TearDownTestSuite() {
        delete copies_;
        copies_ = nullptr;
    }
    static inline GameCopies *copies_ = nullptr;
};

// A suite whose tests share one game of `layout`, held from the suite's start
// (hold) to its end.
class HeldGameTest : public LiveGameTest {
  protected:
    static void hold(const std::string &copy, const std::vector<RegionSpec> &layout,
                     const std::string &extra) {
        LiveGameTest::SetUpTestSuite();
        game_ = new HeldGame;
        ASSERT_TRUE(game_->start(copies_->make(copy), layout, extra));
        pid_ = L" --pid " + std::to_wstring(game_->process.pid);
    }
    static void TearDownTestSuite() {
        if (game_ && game_->process.process) {
            EXPECT_TRUE(game_->end()) << "the game did not last until the suite ended it";
        }
        delete game_;
        game_ = nullptr;
        LiveGameTest::TearDownTestSuite();
    }

    // A run of titlecheck against the held game, with its memory read before
    // and after it: the run must leave every byte as it was.
    static ChildRun run_held(const std::wstring &args, const std::vector<RegionSpec> &layout) {
        const std::vector<std::string> before = game_->memory(layout);
        ChildRun r = run_titlecheck(args + pid_);
        EXPECT_TRUE(r.exited) << r.log;
        EXPECT_EQ(game_->memory(layout), before) << "the run changed the game's memory";
        return r;
    }

    static inline HeldGame *game_ = nullptr;
    static inline std::wstring pid_;
};

// A finding the check must give: its line, rule and a part of its message.
struct ExpectedFinding {
    int line;
    const char *rule;
    std::string part;
};

inline void expect_findings(const std::vector<JsonFinding> &found,
                            const std::vector<ExpectedFinding> &expected, const std::string &log) {
    for (const ExpectedFinding &e : expected) {
        EXPECT_TRUE(has_finding(found, e.line, e.rule, e.part))
            << "line " << e.line << " " << e.rule << ": " << e.part << "\n"
            << log;
    }
}
