// titlecheck --find against stand-in games: what each place is (the whole
// text or a part of a longer one), read-only places that lexmend cannot
// write, the game named at the top, a long list cut short with a count, two
// games of one file name told apart by folder, and a game that ends during
// the run.
#include <gtest/gtest.h>

#include "tests/e2e/live/live_fixture.h"
#include "tests/e2e/live/live_harness.h"

#include <cstdlib>
#include <map>

namespace {

const std::string kTitle = "タイトル";
const std::string kTitleMenu = "タイトルメニュー";
const std::string kInside = "メインタイトル画面";

std::string find_game_path() {
    return robot_self_dir() + "\\e2e_findgame.exe";
}

// The stand-in of find_game_win32.cpp, held until the test ends it.
class ReadOnlyGame {
  public:
    bool start(const std::string &exe, const std::vector<std::string> &regions) {
        own_ = robot_make_temp_dir("findgame");
        const std::string ready = own_ + "\\ready.txt";
        std::string args = "\"" + ready + "\"";
        for (const std::string &r : regions) {
            args += " " + r;
        }
        if (!robot_start(exe.c_str(), args.c_str(), own_.c_str(), &process) ||
            !robot_end_with_caller(process)) {
            return false;
        }
        std::string text;
        const DWORD start = GetTickCount();
        while (!robot_read_file(ready, &text) &&
               WaitForSingleObject(process.process, 50) == WAIT_TIMEOUT &&
               GetTickCount() - start < robot_limit(kRobotWait * 2)) {
        }
        for (const std::string &line : split_lines(text)) {
            bases.push_back(strtoull(line.c_str() + line.find(' ', 5) + 1, nullptr, 16));
        }
        return bases.size() == regions.size();
    }
    ~ReadOnlyGame() {
        if (process.process) {
            robot_end_tree(process);
            robot_close(&process);
        }
        robot_remove_tree(own_);
    }
    RobotProcess process;
    std::vector<uintptr_t> bases;

  private:
    std::string own_;
};

std::string region(const char *protection, const std::string &bytes) {
    return protection + (":" + hex_text(bytes));
}

class LiveFind : public LiveGameTest {};

// R0 (read-write): "タイトルメニュー", the first region that holds the text,
// which lexmend's walk takes; R1 (read-only): "タイトル" alone, the heading
// the player sees; R2 (read-write): inside "メインタイトル画面".
TEST_F(LiveFind, WhatEachPlaceIsAndWhereLexmendCannotWrite) {
    const std::string folder = copies_->root() + "\\readonly";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string exe = folder + "\\Veltane.exe";
    ASSERT_TRUE(robot_copy_file(find_game_path(), exe));
    ReadOnlyGame game;
    ASSERT_TRUE(
        game.start(exe, {region("rw", kTitleMenu), region("ro", kTitle), region("rw", kInside)}));
    const std::wstring args =
        L"--find " + wide_sjis(kTitle) + L" --pid " + std::to_wstring(game.process.pid);

    const ChildRun json = run_titlecheck(args + L" --format json");
    ASSERT_TRUE(json.exited);
    EXPECT_EQ(json.exit_code, 0u) << json.log;
    const std::vector<std::string> lines = json_lines(json.log);
    ASSERT_GE(lines.size(), 1u) << json.log;
    // The game at the top: its file name, process id and folder.
    EXPECT_EQ(json_text(lines[0], "game"), "Veltane.exe") << lines[0];
    uint64_t pid = 0;
    EXPECT_TRUE(json_number(lines[0], "pid", &pid));
    EXPECT_EQ(pid, game.process.pid);
    const std::string named_folder = json_text(lines[0], "folder");
    EXPECT_EQ(named_folder.substr(named_folder.size() - 9), "\\readonly") << lines[0];

    struct Expected {
        uintptr_t address;
        const char *walk, *is, *protection, *never_written;
        uintptr_t text_address;
        std::string whole_text;
    };
    const Expected expected[] = {
        {game.bases[0] + 16, "taken", "start", "read-write", "false", game.bases[0] + 16,
         kTitleMenu},
        {game.bases[1] + 16, "beyond-taken", "whole", "read-only", "true", game.bases[1] + 16,
         kTitle},
        {game.bases[2] + 22, "beyond-taken", "inside", "read-write", "false", game.bases[2] + 16,
         kInside},
    };
    std::map<std::string, std::string> places; // by address
    for (const std::string &line : lines) {
        places[json_text(line, "address")] = line;
    }
    for (const Expected &e : expected) {
        SCOPED_TRACE(address_text(e.address));
        const std::string &line = places[address_text(e.address)];
        ASSERT_FALSE(line.empty()) << json.log;
        EXPECT_EQ(json_text(line, "walk"), e.walk);
        EXPECT_EQ(json_text(line, "is"), e.is);
        EXPECT_EQ(json_text(line, "protection"), e.protection);
        EXPECT_EQ(json_value(line, "never_written"), e.never_written);
        EXPECT_EQ(json_text(line, "text_address"), address_text(e.text_address));
        EXPECT_EQ(json_text(line, "whole_text"), robot_utf8(e.whole_text));
    }

    const ChildRun text = run_titlecheck(args);
    EXPECT_EQ(text.exit_code, 0u) << text.log;
    EXPECT_EQ(text.log.find("game: Veltane.exe, process " + std::to_string(game.process.pid) +
                            ", folder "),
              0u)
        << text.log;
    EXPECT_EQ(text.log.find("this is its element text"), std::string::npos) << text.log;
    for (const std::string &part :
         {address_text(game.bases[0] + 16) + "  +0x10 in the region at " +
              address_text(game.bases[0]) +
              " (4096 bytes), read-write: taken: lexmend's walk takes this region, as its "
              "element text stands here; only the start of the longer text \"" +
              robot_utf8(kTitleMenu) + "\"\n",
          address_text(game.bases[1] + 16) + "  +0x10 in the region at " +
              address_text(game.bases[1]) +
              " (4096 bytes), read-only: beyond the region taken: the walk has stopped before "
              "it; the whole text; read-only: lexmend never writes here (Windows refuses its "
              "write)\n",
          std::string("; 1 whole text, 2 parts of longer texts; 1 in read-only memory, which "
                      "lexmend never writes\n")}) {
        EXPECT_NE(text.log.find(part), std::string::npos) << part << "\n" << text.log;
    }
}

// Sixty places of one text: the text listing shows fifty and counts ten;
// JSON lists all sixty.
TEST_F(LiveFind, ALongListIsCutShortWithACount) {
    const std::string probe = "ﾌﾟﾛｰﾌﾞ語";
    std::vector<Put> puts;
    for (size_t i = 0; i < 60; ++i) {
        puts.push_back({i * 32, probe});
    }
    HeldGame game;
    ASSERT_TRUE(game.start(copies_->make("long\\Veltane.exe"), {{1, puts}}));
    const std::wstring args =
        L"--find " + wide_sjis(probe) + L" --pid " + std::to_wstring(game.process.pid);

    const ChildRun text = run_titlecheck(args);
    EXPECT_EQ(text.exit_code, 0u) << text.log;
    size_t shown = 0;
    for (const std::string &line : split_lines(text.log)) {
        shown += line.compare(0, 4, "  0x") == 0;
    }
    EXPECT_EQ(shown, 50u) << text.log;
    EXPECT_NE(text.log.find(": 60 places in the game's readable memory; lexmend's walk takes the "
                            "one at " +
                            address_text(game.bases[0])),
              std::string::npos)
        << text.log;
    EXPECT_NE(text.log.find("\n  and 10 more places not shown (--format json lists up to "
                            "100000)\n"),
              std::string::npos)
        << text.log;

    const ChildRun json = run_titlecheck(args + L" --format json");
    EXPECT_EQ(json.exit_code, 0u) << json.log;
    size_t listed = 0;
    std::string summary;
    for (const std::string &line : json_lines(json.log)) {
        listed += !json_text(line, "address").empty();
        if (!json_value(line, "places").empty()) {
            summary = line;
        }
    }
    EXPECT_EQ(listed, 60u) << json.log;
    EXPECT_NE(summary.find("\"places\":60,\"listed\":60,\"unlisted\":0,"), std::string::npos)
        << summary;
    EXPECT_TRUE(game.end());
}

// Two games under one file name in two folders: the warning tells them
// apart by folder, and the listing names the one it read.
TEST_F(LiveFind, TwoGamesOfOneNameAreToldApartByFolder) {
    const std::vector<RegionSpec> layout = {{1, {{16, kTitle}}}};
    HeldGame a, b;
    ASSERT_TRUE(a.start(copies_->make("first\\Veltane.exe"), layout));
    ASSERT_TRUE(b.start(copies_->make("second\\Veltane.exe"), layout));
    const ChildRun r = run_titlecheck(L"--find " + wide_sjis(kTitle));
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0u) << r.log;
    for (const HeldGame *g : {&a, &b}) {
        const std::string folder = g == &a ? "\\first" : "\\second";
        const std::string named =
            "Veltane.exe (process " + std::to_string(g->process.pid) + ", folder ";
        const size_t at = r.log.find(named);
        ASSERT_NE(at, std::string::npos) << r.log;
        EXPECT_EQ(r.log.find(folder + ")", at), r.log.find(')', at) - folder.size()) << r.log;
    }
    // The listing names the game taken, with its folder.
    const size_t top = r.log.find("game: Veltane.exe, process ");
    ASSERT_NE(top, std::string::npos) << r.log;
    const uint32_t pid = static_cast<uint32_t>(atoi(r.log.c_str() + top + 27));
    const std::string line = r.log.substr(top, r.log.find('\n', top) - top);
    EXPECT_TRUE(pid == a.process.pid || pid == b.process.pid) << line;
    const std::string folder = pid == a.process.pid ? "\\first" : "\\second";
    EXPECT_EQ(line.substr(line.size() - folder.size()), folder) << line;
    EXPECT_NE(
        r.log.find("the check takes Veltane.exe (process " + std::to_string(pid) + ", folder "),
        std::string::npos)
        << r.log;
    EXPECT_TRUE(a.end());
    EXPECT_TRUE(b.end());
}

// A game that ends while --find reads it: every listing printed is whole
// and stands, the texts not read are named, and nothing says that what was
// read is not shown. The check's thread is held after its first listing
// while the game ends; the watch on the game speaks.
TEST_F(LiveFind, AGameThatEndsLeavesTheListingsPrinted) {
    const std::string probe = "FindEndProbe";
    HeldGame game;
    ASSERT_TRUE(game.start(copies_->make("ending\\Veltane.exe"), {{1, {{16, probe}}}}));
    const size_t kTexts = 300;
    std::string args = "--format json --pid " + std::to_string(game.process.pid);
    for (size_t i = 0; i < kTexts; ++i) {
        args += " --find " + probe;
    }
    const std::string work = robot_make_temp_dir("findend");
    const std::string log = work + "\\log.txt";
    RobotProcess check;
    ASSERT_TRUE(start_titlecheck(args, log, &check));
    RobotGuard guard(&check);
    const std::string summary = "\"places\":1,";
    std::string seen;
    wait_for_log(check, log, summary, &seen);
    ASSERT_NE(SuspendThread(check.thread), static_cast<DWORD>(-1));
    ASSERT_EQ(WaitForSingleObject(check.process, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the run was over before the game ended: " << seen;
    ASSERT_TRUE(TerminateProcess(game.process.process, 9));
    ASSERT_EQ(WaitForSingleObject(game.process.process, robot_limit(kRobotWait)), WAIT_OBJECT_0);
    ResumeThread(check.thread);
    DWORD code = 0;
    ASSERT_TRUE(robot_wait_exit(check, 30000, &code));
    EXPECT_EQ(code, 3u);
    robot_read_file(log, &seen);

    size_t listings = 0, places = 0;
    std::vector<std::string> unread;
    for (const std::string &line : json_lines(seen)) {
        if (!json_value(line, "places").empty()) {
            ++listings;
            EXPECT_EQ(places, listings) << "a listing without its place: " << seen;
        } else if (!json_text(line, "address").empty()) {
            ++places;
        } else if (!json_text(line, "ended").empty()) {
            unread = json_texts(line, "not_read");
        }
    }
    EXPECT_GE(listings, 1u) << seen;
    EXPECT_LT(listings, kTexts) << seen;
    // A text read just as the game ended may be both listed and named.
    EXPECT_GE(listings + unread.size(), kTexts) << seen;
    EXPECT_LE(listings + unread.size(), kTexts + 1) << seen;
    const std::vector<std::string> lines = split_lines(seen);
    std::string last;
    for (auto l = lines.rbegin(); l != lines.rend() && last.empty(); ++l) {
        last = *l;
    }
    EXPECT_EQ(last.find("titlecheck: the game has ended during --find: the listings above were "
                        "read before it ended and stand; not read: \"FindEndProbe\""),
              0u)
        << seen;
    EXPECT_EQ(seen.find("not shown"), std::string::npos) << seen;
    robot_remove_tree(work);
}

} // namespace
