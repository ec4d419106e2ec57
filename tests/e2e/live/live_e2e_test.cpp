// titlecheck --live against the stand-in game: what it says of each block and
// record, that it leaves the game's memory as it was, and that lexmend then
// writes exactly what it forecast.
#include <gtest/gtest.h>

#include "tests/e2e/live/live_fixture.h"
#include "tests/e2e/live/live_harness.h"

#include <cstdlib>
#include <map>
#include <set>

namespace {

// Texts of the game's user interface, Shift-JIS.
const std::string kTitle = "タイトル画面";
const std::string kConfig = "設定画面";
const std::string kSave = "保存メニュー";
const std::string kOptions = "オプション";

// R0: the title element, a text with zeros after it, and one directly
// followed by other data; R1: the config element behind a quote; R2: the
// config element bare; R3: a block lexmend has already patched; R4: one
// region that two blocks walk to.
std::vector<RegionSpec> live_regions() {
    return {
        {1, {{16, kTitle}, {64, "はじめから"}, {96, "つづきから"}, {106, "おわる"}}},
        {1, {{10, "\"" + kConfig}}},
        {1, {{20, kConfig}, {300, "音量"}}},
        {1, {{16, kSave}, {64, "Save"}}},
        {1, {{16, kOptions}, {64, "戻る"}}},
    };
}

// Line numbers matter: the expectations below name them.
const std::string kLiveScript = "!SJIS = タイトル画面\n"            // 1
                                "はじめから = New Game\n"           // 2: fits in the zeros
                                "つづきから = Continue the story\n" // 3: runs over おわる
                                "はじめから = Again\n"              // 4: only before line 3's hit
                                "存在しない = X\n"                  // 5: not in the region
                                "はじめから = Twice\n"              // 6: line 2's place again
                                "!END\n"                            // 7
                                "!SJIS = 設定画面\n"                // 8: behind a quote in R1
                                "音量 = Volume\n"                   // 9
                                "!SJIS = ない画面\n"                // 10: missing, a box
                                "はじめから = never written here\n" // 11: not measured
                                "!END\n"                            // 12
                                "!SJISQUIET = ない画面\n"           // 13: missing, quiet
                                "!END\n"                            // 14
                                "!SJIS = 保存メニュー\n"            // 15
                                "記録する = Save\n"                 // 16: already patched
                                "!SJIS = オプション\n"              // 17
                                "戻る = BACKTOTITLE\n"              // 18
                                "!SJIS = オプション\n"              // 19: reads line 18's write
                                "BACKTOTITLE = Back\n";             // 20

// Where each record of kLiveScript that lexmend applies lands, from the
// layout of live_regions() alone: line, region and offset, in the order of lines.
struct LaidWrite {
    int line;
    size_t region;
    size_t offset;
};
const LaidWrite kLiveWrites[] = {{2, 0, 64},  {3, 0, 96},  {6, 0, 64},
                                 {9, 2, 300}, {18, 4, 64}, {20, 4, 64}};

// The replacement of each record line of a script ("key = value" lines).
std::map<int, std::string> replacements(const std::string &script) {
    std::map<int, std::string> out;
    int line = 0;
    size_t pos = 0;
    while (pos < script.size()) {
        size_t end = script.find('\n', pos);
        const std::string text = script.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        const size_t eq = text.find(" = ");
        if (text[0] != '!' && eq != std::string::npos) {
            out[line] = text.substr(eq + 3);
        }
    }
    return out;
}

// The writes the check forecasts: line and address, in the order of lines.
std::vector<std::pair<int, uintptr_t>> forecast(const std::vector<JsonFinding> &findings) {
    std::vector<std::pair<int, uintptr_t>> writes;
    for (const JsonFinding &f : findings) {
        if (f.rule == "live-write" || f.rule == "live-overwrite") {
            writes.push_back({f.line, strtoull(f.message.c_str() + 9, nullptr, 16)});
        }
    }
    return writes;
}

// The regions as lexmend leaves them if it writes what the forecast says.
std::vector<std::string> apply(const std::vector<std::pair<int, uintptr_t>> &writes,
                               const GameSteps &game, const std::string &script,
                               std::vector<std::string> regions) {
    const std::map<int, std::string> values = replacements(script);
    for (const auto &w : writes) {
        bool placed = false;
        for (size_t i = 0; i < game.bases.size(); ++i) {
            if (w.second >= game.bases[i] && w.second < game.bases[i] + regions[i].size()) {
                write_text(&regions[i], w.second - game.bases[i], values.at(w.first));
                placed = true;
            }
        }
        EXPECT_TRUE(placed) << "line " << w.first << " at " << address_text(w.second);
    }
    return regions;
}

class LiveCheck : public LiveGameTest {};

const ChildSpec kCheck = {"", "--live --pid %pid% --format json \"%work%\""};

std::vector<ChildSpec> check_then_patch() {
    return {{titlecheck_path(), kCheck.args}, {lexmend_path(), ""}};
}

// Every kind of block and record, against one game: what the check says,
// that the game's memory is as it was after it, and that lexmend then writes
// each forecast record at the address named and nothing else.
TEST_F(LiveCheck, ForecastOfEveryCaseAndLexmendAgrees) {
    const std::vector<RegionSpec> layout = live_regions();
    const GameSteps game = run_game_children(copies_->make("live\\Veltane.exe"), layout,
                                             kLiveScript, check_then_patch());
    ASSERT_TRUE(game.reported);
    ASSERT_EQ(game.children.size(), 2u);
    ASSERT_EQ(game.bases.size(), layout.size());
    const ChildRun &check = game.children[0];
    const ChildRun &patch = game.children[1];
    ASSERT_TRUE(check.exited) << check.log;
    EXPECT_EQ(check.exit_code, 2u) << check.log; // the overrun of line 3 is an error

    const std::vector<std::string> before = laid_out(layout);
    EXPECT_TRUE(check.regions == before) << "the check changed the game's memory";

    const std::vector<JsonFinding> found = json_findings(check.log);
    const auto &b = game.bases;
    expect_findings(
        found,
        {
            {1, "live-element-found", "element found: the region at " + address_text(b[0])},
            {1, "live-element-found", "the element text at +0x10"},
            {2, "live-write", "found at " + address_text(b[0] + 64)},
            {2, "live-write", "it fits: the text and the 22 zero bytes after it hold 32"},
            {3, "live-overwrite", "found at " + address_text(b[0] + 96)},
            {3, "live-overwrite",
             "takes 19 (zeros seen now, not a promise of the game); it overwrites 9 "
             "bytes after them: 82 A8 82 ED 82 E9 00 00 00 (\"" +
                 robot_utf8("おわる") + "\\0\\0\\0\")"},
            {4, "live-missed-before",
             "missed: the text stands only at " + address_text(b[0] + 64) +
                 ", before the hit of line 3 at " + address_text(b[0] + 96)},
            {5, "live-missed", "missed: the text is not in the element's region"},
            {6, "live-write", "found at " + address_text(b[0] + 64)},
            {6, "live-same-place", "hits the same place as the record on line 2"},
            {8, "live-element-found", "element found: the region at " + address_text(b[2])},
            {8, "live-element-quoted",
             "behind a double quote in the region at " + address_text(b[1]) + " (+0xB)"},
            {9, "live-write", "found at " + address_text(b[2] + 300)},
            {10, "live-element-missing", "element not in the game's memory now: lexmend shows"},
            {13, "live-element-missing", "lexmend passes this quiet block over without a box"},
            {16, "live-patched",
             "already patched: the region holds the replacement at " + address_text(b[3] + 64)},
            {18, "live-write", "found at " + address_text(b[4] + 64)},
            {19, "live-region-written",
             "the element's region holds what lexmend writes before this block (line 18)"},
            {20, "live-write", "found at " + address_text(b[4] + 64)},
            {20, "live-same-place", "hits the same place as the record on line 18"},
            {1, "live-summary",
             "5 of 7 blocks found, 6 records would be written, 2 missed, 1 already patched"},
        },
        check.log);
    // The measured room stands in for the reckoning from the lengths alone.
    EXPECT_FALSE(has_finding(found, 3, "script-overwrite", ""));
    EXPECT_FALSE(has_finding(found, 9, "script-overwrite", ""));
    EXPECT_FALSE(has_finding(found, 18, "script-overwrite", ""));
    EXPECT_TRUE(has_finding(found, 11, "script-overwrite", ""));

    // The forecast against the writes the layout gives.
    std::vector<std::pair<int, uintptr_t>> laid;
    for (const LaidWrite &w : kLiveWrites) {
        laid.push_back({w.line, b[w.region] + w.offset});
    }
    const auto writes = forecast(found);
    EXPECT_EQ(writes, laid) << check.log;

    // What lexmend leaves, against the layout with those writes made in turn.
    std::vector<std::string> laid_regions = before;
    const std::map<int, std::string> values = replacements(kLiveScript);
    for (const LaidWrite &w : kLiveWrites) {
        write_text(&laid_regions[w.region], w.offset, values.at(w.line));
    }
    ASSERT_TRUE(patch.exited);
    EXPECT_EQ(patch.exit_code, 0u);
    EXPECT_EQ(patch.boxes, std::vector<RobotBox>{error_box("unable to find UI element")});
    EXPECT_TRUE(patch.regions == laid_regions) << "lexmend wrote other than the layout gives";
    EXPECT_TRUE(patch.regions == apply(writes, game, kLiveScript, before))
        << "lexmend wrote other than the forecast";
}

// The game lets others only query and read it: the check runs all the same,
// in JSON and in SARIF (whose log, with every kind of live finding and its
// fields as properties, goes to the validator), and lexmend, which asks for
// write access, cannot connect.
TEST_F(LiveCheck, ReadAccessIsAllItNeeds) {
    const std::vector<RegionSpec> layout = live_regions();
    const ChildSpec sarif_check = {titlecheck_path(),
                                   "--live --pid %pid% --format sarif \"%work%\""};
    const GameSteps game = run_game_children(
        copies_->make("live\\Veltane.exe"), layout, kLiveScript,
        {{titlecheck_path(), kCheck.args}, sarif_check, {lexmend_path(), ""}}, "readonly\n");
    ASSERT_TRUE(game.reported);
    ASSERT_EQ(game.children.size(), 3u);
    const ChildRun &check = game.children[0];
    EXPECT_EQ(check.exit_code, 2u) << check.log;
    EXPECT_TRUE(
        has_finding(json_findings(check.log), 1, "live-summary", "6 records would be written"))
        << check.log;
    const ChildRun &sarif = game.children[1];
    EXPECT_EQ(sarif.exit_code, 2u) << sarif.log;
    const std::string log = sarif_log_of(sarif.log);
    EXPECT_NE(log.find("\"invocations\":[{\"executionSuccessful\":true}]"), std::string::npos)
        << sarif.log;
    EXPECT_NE(log.find("\"properties\":{\"address\":" + std::to_string(game.bases[0] + 64)),
              std::string::npos)
        << log;
    EXPECT_TRUE(keep_sarif_log("read-access", log));
    EXPECT_EQ(game.children[2].boxes,
              std::vector<RobotBox>{error_box("unable to connect to game process")});
    for (const ChildRun &child : game.children) {
        EXPECT_TRUE(child.regions == laid_out(layout));
    }
}

// Without --pid the check takes the first game in lexmend's table order
// (Veltane.exe before Tessaly.exe), whichever started first, and reads the
// script from that game's folder; it warns that more than one game runs,
// naming each with its process id, as the lists do on standard error.
TEST_F(LiveCheck, WithoutPidTheTableOrderDecides) {
    const std::vector<RegionSpec> other = {{1, {{16, kOptions}, {64, "戻る"}}}};
    const std::vector<RegionSpec> layout = {{1, {{16, kTitle}, {64, "はじめから"}}}};
    const std::string veltane = copies_->make("order\\Veltane.exe");
    ASSERT_TRUE(robot_write_file(copies_->root() + "\\order\\lexmend.dat",
                                 "!GAME = x\n!SJIS = タイトル画面\nはじめから = New Game\n"));
    HeldGame second, first;
    ASSERT_TRUE(second.start(copies_->make("order\\Tessaly.exe"), other));
    ASSERT_TRUE(first.start(veltane, layout));
    const std::string taken = "Veltane.exe (process " + std::to_string(first.process.pid) + ")";
    const std::string waiting = "Tessaly.exe (process " + std::to_string(second.process.pid) + ")";
    const std::string warning = "2 games are running: " + taken + ", " + waiting +
                                "; the check takes " + taken +
                                ", the first in lexmend's order of names; give --pid ID to check "
                                "another";

    const ChildRun check = run_titlecheck("--live --format json");
    ASSERT_TRUE(check.exited);
    EXPECT_EQ(check.exit_code, 1u) << check.log; // the warning
    const std::vector<JsonFinding> found = json_findings(check.log);
    EXPECT_TRUE(
        has_finding(found, 1, "live-game",
                    "held against Veltane.exe, process " + std::to_string(first.process.pid)))
        << check.log;
    EXPECT_TRUE(
        has_finding(found, 3, "live-write", "found at " + address_text(first.bases[0] + 64)))
        << check.log;
    bool warned = false;
    for (const JsonFinding &f : found) {
        if (f.rule != "live-games") {
            continue;
        }
        warned = true;
        EXPECT_EQ(f.severity, "warning");
        EXPECT_EQ(f.message, warning);
        uint64_t pid = 0;
        EXPECT_TRUE(json_number(f.json, "processId", &pid));
        EXPECT_EQ(pid, first.process.pid);
        EXPECT_EQ(json_texts(f.json, "games"), (std::vector<std::string>{taken, waiting}));
    }
    EXPECT_TRUE(warned) << check.log;

    // The same in SARIF: the warning with its fields as properties, and a
    // run that finished.
    const ChildRun sarif = run_titlecheck("--live --format sarif");
    ASSERT_TRUE(sarif.exited);
    EXPECT_EQ(sarif.exit_code, 1u) << sarif.log;
    const std::string log = sarif_log_of(sarif.log);
    EXPECT_NE(log.find("\"invocations\":[{\"executionSuccessful\":true}]"), std::string::npos)
        << sarif.log;
    EXPECT_NE(log.find("\"properties\":{\"processId\":" + std::to_string(first.process.pid) +
                       ",\"games\":[\"" + taken + "\",\"" + waiting + "\"]}"),
              std::string::npos)
        << log;
    EXPECT_TRUE(keep_sarif_log("two-games", log));

    // A list names them the same way, on standard error, and goes on.
    const ChildRun texts = run_titlecheck("--texts");
    ASSERT_TRUE(texts.exited);
    EXPECT_EQ(texts.exit_code, 0u) << texts.log;
    EXPECT_NE(texts.log.find("titlecheck: warning: " + warning + "\n"), std::string::npos)
        << texts.log;

    // Named by --pid, the other game is taken without a word of the first.
    const ChildRun named =
        run_titlecheck("--live --format json --pid " + std::to_string(second.process.pid));
    ASSERT_TRUE(named.exited);
    EXPECT_TRUE(has_finding(json_findings(named.log), 1, "live-game", "held against Tessaly.exe"))
        << named.log;
    EXPECT_EQ(named.log.find("live-games"), std::string::npos) << named.log;
    EXPECT_TRUE(first.end()) << "the game did not last until the test ended it";
    EXPECT_TRUE(second.end()) << "the game did not last until the test ended it";
}

// The last line of a program's output, without its line end.
std::string last_line(const std::string &log) {
    const std::vector<std::string> lines = split_lines(log);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->empty()) {
            return *line;
        }
    }
    return std::string();
}

// What cannot be checked ends with exit code 3 and says why, last, after
// the script's own findings where the script is known.
TEST_F(LiveCheck, NoGameToReadIsExitThree) {
    const std::string work = robot_make_temp_dir("livebad");
    robot_write_file(work + "\\lexmend.dat", kLiveScript);
    RobotProcess ended;
    const std::string bad = work + "\\bad.txt";
    robot_write_file(bad, "nonsense\n");
    ASSERT_TRUE(robot_start(copies_->make("ended\\Veltane.exe").c_str(), bad.c_str(), work.c_str(),
                            &ended));
    ASSERT_TRUE(robot_wait_exit(ended, 10000, nullptr));
    // The script's own reckoning of line 3, which only the game could refine.
    const std::string statics = "lexmend.dat:3:1: error: the replacement \"Continue the story\"";
    struct Case {
        std::string args;
        std::string message;
        bool script; // the script's findings come first
    };
    const Case cases[] = {
        {"--live --no-color \"" + work + "\"", "no game is running", true},
        {"--live --no-color --script \"" + work + "\\lexmend.dat\"", "no game is running", true},
        {"--live", "no game is running", false}, // the script would be the game's
        {"--live --no-color --pid " + std::to_string(GetCurrentProcessId()) + " \"" + work + "\"",
         "is not the game: its file name is none of", true},
        {"--live --no-color --pid " + std::to_string(ended.pid) + " \"" + work + "\"",
         "no process with the id " + std::to_string(ended.pid), true},
        {"--live --pid 12x", "--pid takes a process id", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        const ChildRun run = run_titlecheck(c.args);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, 3u);
        const size_t reason = run.log.find("titlecheck: ");
        ASSERT_NE(reason, std::string::npos) << run.log;
        EXPECT_NE(run.log.find(c.message, reason), std::string::npos) << run.log;
        if (c.script) {
            EXPECT_LT(run.log.find(statics), reason) << run.log;
            EXPECT_EQ(last_line(run.log).find("titlecheck: "), 0u) << run.log;
        } else {
            EXPECT_EQ(reason, 0u) << run.log;
        }
    }
    robot_close(&ended);

    // With --format sarif: the script's findings as results and a run that
    // did not finish, with the reason; the reason on standard error too.
    const ChildRun sarif = run_titlecheck("--live --format sarif \"" + work + "\"");
    ASSERT_TRUE(sarif.exited);
    EXPECT_EQ(sarif.exit_code, 3u);
    const std::string log = sarif_log_of(sarif.log);
    EXPECT_NE(log.find("\"invocations\":[{\"executionSuccessful\":false,"
                       "\"toolExecutionNotifications\":[{\"level\":\"error\",\"message\":{"
                       "\"text\":\"no game is running"),
              std::string::npos)
        << sarif.log;
    EXPECT_NE(log.find("\"ruleId\":\"script-overwrite\""), std::string::npos) << log;
    EXPECT_EQ(last_line(sarif.log).find("titlecheck: no game is running"), 0u) << sarif.log;
    EXPECT_TRUE(keep_sarif_log("no-game", log));

    const GameSteps denied =
        run_game_children(copies_->make("live\\Veltane.exe"), live_regions(), kLiveScript,
                          {{titlecheck_path(), kCheck.args}}, "deny\n");
    ASSERT_EQ(denied.children.size(), 1u);
    const std::string &out = denied.children[0].log;
    EXPECT_EQ(denied.children[0].exit_code, 3u);
    EXPECT_EQ(last_line(out).find("titlecheck: cannot open the game to read its memory"), 0u)
        << out;
    EXPECT_TRUE(has_finding(json_findings(out), 3, "script-overwrite", "Continue the story"))
        << out;
    robot_remove_tree(work);
}

// A long check says how far it has come; a game that ends meanwhile ends
// the check with exit code 3 instead of a report on half a game. The game is
// ended while the check is held after its first progress line, with most of
// its walks still to come.
TEST_F(LiveCheck, GameEndingDuringTheWalkIsExitThree) {
    // Enough blocks that the check takes far longer than the second after
    // which it first says how far it has come (here that line names the
    // first block: reading the script alone takes longer).
    const int kBlocks = 5000;
    std::string script;
    for (int i = 0; i < kBlocks; ++i) {
        script += "!SJISQUIET = ない画面" + std::to_string(i) + "\n!END\n";
    }
    const std::string work = robot_make_temp_dir("livelong");
    robot_write_file(work + "\\lexmend.dat", script);
    HeldGame game;
    ASSERT_TRUE(game.start(copies_->make("live\\Veltane.exe"), live_regions()));
    RobotProcess check;
    const std::string log = work + "\\log.txt";
    ASSERT_TRUE(start_titlecheck("--live --format sarif --pid " + std::to_string(game.process.pid) +
                                     " \"" + work + "\"",
                                 log, &check));
    RobotGuard guard(&check);
    const std::string progress = "titlecheck: reading the game's memory for the block on line ";
    std::string seen;
    wait_for_log(check, log, progress, &seen);
    // The check's own thread stands still while the game ends; its watch on
    // the game goes on.
    ASSERT_NE(SuspendThread(check.thread), static_cast<DWORD>(-1));
    robot_read_file(log, &seen);
    const size_t at = seen.find(progress);
    ASSERT_NE(at, std::string::npos) << seen;
    ASSERT_EQ(WaitForSingleObject(check.process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << seen;
    const int line = atoi(seen.c_str() + at + progress.size());
    EXPECT_LT(line, kBlocks) << "the walk was nearly over: " << seen;
    for (const std::string &text : split_lines(seen)) {
        EXPECT_EQ(text.compare(0, progress.size(), progress), 0) << "a report has begun: " << seen;
    }
    ASSERT_TRUE(TerminateProcess(game.process.process, 9));
    ASSERT_EQ(WaitForSingleObject(game.process.process, robot_limit(kRobotWait)), WAIT_OBJECT_0);
    ResumeThread(check.thread);
    DWORD code = 0;
    ASSERT_TRUE(robot_wait_exit(check, 30000, &code));
    EXPECT_EQ(code, 3u);
    robot_read_file(log, &seen);
    // Printed by the watch on the game, as the check's thread is still held
    // where it was: the script's findings in a log whose run did not finish,
    // then the reason.
    EXPECT_EQ(last_line(seen), "titlecheck: the game has ended during the check: what was read "
                               "of it is not shown")
        << seen;
    const std::string sarif = sarif_log_of(seen);
    EXPECT_NE(sarif.find("\"executionSuccessful\":false,\"toolExecutionNotifications\":[{"
                         "\"level\":\"error\",\"message\":{\"text\":\"the game has ended "
                         "during the check"),
              std::string::npos)
        << seen;
    EXPECT_NE(sarif.find("\"ruleId\":\"script-no-game\""), std::string::npos) << sarif;
    EXPECT_TRUE(keep_sarif_log("game-ended", sarif));
    robot_remove_tree(work);
}

} // namespace
