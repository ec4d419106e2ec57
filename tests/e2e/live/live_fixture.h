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
