// The bundle as a maker unpacks it: its own programs over its own example
// folder. VS_BUNDLE_DIR holds the Windows path of the unpacked bundle.
#include <gtest/gtest.h>

#include "tests/e2e/lexmend/game_harness.h"

#include <cstdlib>

namespace {

constexpr DWORD kProgramLimit = 30000;

std::string bundle_dir() {
    const char *dir = getenv("VS_BUNDLE_DIR");
    return dir ? dir : "";
}

TEST(Bundle, TitlecheckFindsNothingInTheExampleFolder) {
    const std::string dir = bundle_dir();
    ASSERT_FALSE(dir.empty()) << "VS_BUNDLE_DIR is not set";
    const std::string exe = dir + "\\titlecheck.exe";
    ASSERT_TRUE(robot_file_exists(exe)) << exe;
    const std::string temp = robot_make_temp_dir("bundle");
    const std::string log = temp + "\\titlecheck.log";
    const std::string args = "\"" + dir + "\\example\"";
    RobotProcess p;
    ASSERT_TRUE(robot_start_logged(exe.c_str(), args.c_str(), dir.c_str(), log.c_str(), &p));
    DWORD exit_code = 0xFFFFFFFF;
    const bool exited = robot_wait_exit(p, kProgramLimit, &exit_code);
    robot_close(&p);
    std::string out;
    robot_read_file(log, &out);
    robot_remove_tree(temp);
    ASSERT_TRUE(exited);
    EXPECT_EQ(exit_code, 0u) << out;
    EXPECT_EQ(out, "no findings\n");
}

// Started by this program, which is not a game: the notice names the game of
// the example's lexmend.dat, and nothing else happens.
TEST(Bundle, LexmendByHandShowsItsNotice) {
    const std::string dir = bundle_dir();
    ASSERT_FALSE(dir.empty()) << "VS_BUNDLE_DIR is not set";
    const std::string exe = dir + "\\lexmend.exe";
    ASSERT_TRUE(robot_file_exists(exe)) << exe;
    const std::string example = dir + "\\example";
    RobotProcess p;
    ASSERT_TRUE(robot_start(exe.c_str(), "", example.c_str(), &p));
    const RobotRun run = robot_run_closing_boxes(p, kProgramLimit);
    robot_close(&p);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0u);
    const std::vector<RobotBox> expected = {notice_box("Veltane サンプルゲーム")};
    EXPECT_EQ(run.boxes, expected);
}

} // namespace
