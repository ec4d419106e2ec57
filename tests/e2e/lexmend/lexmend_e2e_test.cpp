// lexmend.exe started by a stand-in game (and by hand), seen from outside:
// the game's memory after the run, the boxes in order, the exit code.
#include <gtest/gtest.h>

#include "tests/e2e/lexmend/game_harness.h"

#include <tuple>

namespace {

// Texts of the game's user interface, Shift-JIS.
const std::string kTitleElement = "タイトル画面";
const std::string kConfigElement = "設定画面";
const std::string kNewGame = "はじめから";
const std::string kContinue = "つづきから";
const std::string kVolume = "音量";

// The element and its texts in one region, the other element in the next.
std::vector<RegionSpec> menu_regions() {
    // Region 0 (one page) holds the title element at 16 and its three entries. Region 1 (two
    // pages) holds the config element at 200 and 音量 on its second page, at kPage+300.
    return {
        {1, {{16, kTitleElement}, {64, kNewGame}, {96, kContinue}, {128, "おわる"}}},
        {2, {{200, kConfigElement}, {kPage + 300, kVolume + std::string(10, '\0')}}},
    };
}

// Covers the script's tolerances: a comment line and a blank line, a tab before '=', leading
// blanks dropped from a value while trailing ones are kept, an !END closing the first block, and
// CRLF endings on a second block left open at the end of the file.
const std::string kMenuScript = "# menu texts\n"
                                "\n"
                                "!SJIS = タイトル画面\n"
                                "はじめから = New Game\n"
                                "つづきから\t=  Continue  \n"
                                "!END\n"
                                "!SJIS = 設定画面\r\n"
                                "音量 = Sound volume\r\n";

// What kMenuScript makes of menu_regions().
std::vector<std::string> menu_patched() {
    // Built from the same layout, so only the three replaced texts differ; おわる at 128 has no
    // record and keeps its bytes.
    std::vector<RegionSpec> layout = menu_regions();
    std::string a = region_bytes(layout[0]);
    std::string b = region_bytes(layout[1]);
    write_text(&a, 64, "New Game");
    write_text(&a, 96, "Continue  "); // trailing blanks are part of the value
    write_text(&b, kPage + 300, "Sound volume");
    return {a, b};
}

// The expected memory when the patcher writes nothing: each region's layout bytes, in order.
std::vector<std::string> unchanged(const std::vector<RegionSpec> &layout) {
    std::vector<std::string> bytes;
    for (const RegionSpec &r : layout) {
        bytes.push_back(region_bytes(r));
    }
    return bytes;
}

class LexmendGame : public ::testing::Test {
  protected:
    // Fails the suite early when the built patcher is absent. copies_ is shared by every test of
    // the suite, so a copy made by name is reused across tests and removed once in
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        ASSERT_TRUE(robot_file_exists(lexmend_path())) << lexmend_path();
        copies_ = new GameCopies;
    }
    static void TearDownTestSuite() {
        delete copies_;
        copies_ = nullptr;
    }
    static GameCopies *copies_;
};

GameCopies *LexmendGame::copies_ = nullptr;

// Which parent names count as the game: only the last path component, equal
// to a game name but for letter case.
TEST_F(LexmendGame, ParentNameDecidesBetweenPatchAndNotice) {
    struct Case {
        const char *game;
        const char *args;
        bool accepted;
    };
    const Case cases[] = {
        {"main\\Veltane.exe", "", true},
        {"other folder\\VELTANE.EXE", "", true},
        {"main\\Tessaly.exe", "/x -y lexmend.dat", true}, // arguments change nothing
        {"third\\quenby.exe", "", true},
        {"main\\Tessaly.exe.bak", "", false},
        {"main\\Veltane", "", false},
        {"main\\MyVeltane.exe", "", false},
        {"main\\game.exe", "", false},
    };
    // Every case gets the same script, so whether memory comes out patched or untouched depends
    // only on the parent's file name.
    const std::string script = "!GAME = ヴェルタン 外伝\n" + kMenuScript;
    std::vector<std::function<GameResult()>> jobs;
    for (const Case &c : cases) {
        // Copies are made here, before run_all, so each job only starts a file that already
        // exists.
        std::string game = copies_->make(c.game);
        // Captured by value: the job runs on another thread after this loop, and &script points at
        // the lambda's own copy of the script.
        jobs.push_back([=] { return run_game(game, menu_regions(), &script, c.args); });
    }
    std::vector<GameResult> results = run_all(jobs);
    for (size_t i = 0; i < results.size(); ++i) {
        const Case &c = cases[i];
        const GameResult &r = results[i];
        SCOPED_TRACE(c.game);
        ASSERT_TRUE(r.reported);
        ASSERT_TRUE(r.exited);
        // The patcher ends with 0 whether it patches or shows the notice.
        EXPECT_EQ(r.exit_code, 0u);
        if (c.accepted) {
            EXPECT_TRUE(r.boxes.empty());
            EXPECT_EQ(r.regions, menu_patched());
        } else {
            // A rejected parent gets one notice naming the !GAME text, and the game's memory stays
            // as laid out.
            EXPECT_EQ(r.boxes, std::vector<RobotBox>{notice_box("ヴェルタン 外伝")});
            EXPECT_EQ(r.regions, unchanged(menu_regions()));
        }
    }
}

// Scripts run by the game: boxes, exit code and the game's memory afterwards.
TEST_F(LexmendGame, ScriptsAgainstTheGamesMemory) {
    // The element text with a '"' byte right before it; the cases below expect the patcher to give
    // up such a region and use a later one.
    const std::string quoted = "\"" + kTitleElement;
    struct Case {
        const char *what;
        std::vector<RegionSpec> regions;
        const char *script; // null: no lexmend.dat
        std::vector<RobotBox> boxes;
        DWORD exit_code;
        // Replacements expected: region index, offset, text.
        std::vector<std::tuple<int, size_t, std::string>> writes;
    };
    // In the missing-elements case, the blocks for 存在しない and the exact ない画面 each give a box, while
    // the quiet one gives none. The exact block for ない画面 swallows every line up to !END, including
    // its inner !SJIS = タイトル画面, so "skipped" is never written. The final block, left open at the
    // end of the file, still writes "Load".
    const Case cases[] = {
        {"every element found",
         menu_regions(),
         kMenuScript.c_str(),
         {},
         0,
         {{0, 64, "New Game"}, {0, 96, "Continue  "}, {1, kPage + 300, "Sound volume"}}},
        {"missing elements: a box for each exact block, none for a quiet one; reading goes on",
         menu_regions(),
         "!SJIS = 存在しない\nはじめから = X\n!END\n"
         "!SJISQUIET = ない画面\nはじめから = Y\n!END\n"
         "!SJIS = ない画面\nはじめから = Z\n!SJIS = タイトル画面\nはじめから = skipped\n!END\n"
         "!SJIS = タイトル画面\nつづきから = Load\n",
         {error_box("unable to find UI element"), error_box("unable to find UI element")},
         0,
         {{0, 96, "Load"}}},
        {"a quoted element text gives up its region; the next region holds it bare",
         {{1, {{10, quoted}, {100, kNewGame}}}, {1, {{20, kTitleElement}, {200, kNewGame}}}},
         "!SJIS = タイトル画面\nはじめから = New Game\n",
         {},
         0,
         {{1, 200, "New Game"}}},
        {"the first occurrence decides: quoted first, bare later in the same region",
         {{1, {{10, quoted}, {300, kTitleElement}, {100, kNewGame}}},
          {1, {{20, kTitleElement}, {200, kNewGame}}}},
         "!SJIS = タイトル画面\nはじめから = New Game\n",
         {},
         0,
         {{1, 200, "New Game"}}},
        {"the whole region is searched: a text before the element is found",
         {{1, {{8, kNewGame}, {64, kTitleElement}}}},
         "!SJIS = タイトル画面\nはじめから = New Game\n",
         {},
         0,
         {{0, 8, "New Game"}}},
        {"an element at a region's first byte is accepted",
         {{1, {{0, kTitleElement}, {100, kNewGame}}}, {1, {{20, kTitleElement}, {200, kNewGame}}}},
         "!SJIS = タイトル画面\nはじめから = New Game\n",
         {},
         0,
         {{0, 100, "New Game"}}},
        {"an unreadable region is passed over",
         {{1, {{20, kTitleElement}, {100, kNewGame}}, true},
          {1, {{20, kTitleElement}, {200, kNewGame}}}},
         "!SJIS = タイトル画面\nはじめから = New Game\n",
         {},
         0,
         {{1, 200, "New Game"}}},
        {"two blocks on one region: the second copy holds the first block's writes",
         {{1, {{16, kTitleElement}, {40, kConfigElement}, {64, kNewGame}}}},
         "!SJIS = タイトル画面\nはじめから = ABCDEFGH\n"
         "!SJIS = 設定画面\nはじめから = lost\nABCDEFGH = second\n",
         {},
         0,
         {{0, 64, "ABCDEFGH"}, {0, 64, "second"}}},
        {"a longer replacement runs over what follows the text",
         {{1, {{16, kTitleElement}, {64, kVolume}, {68, kContinue}}}},
         "!SJIS = タイトル画面\n音量 = master volume\n",
         {},
         0,
         {{0, 64, "master volume"}}},
        {"an unknown mode word stops the reading; earlier writes stay",
         menu_regions(),
         "!SJIS = タイトル画面\nはじめから = New Game\n!SKIP = x\n"
         "!SJIS = 設定画面\n音量 = never\n",
         {error_box("unknown mode in lexmend.dat")},
         1,
         {{0, 64, "New Game"}}},
        {"a record outside any block stops the reading",
         menu_regions(),
         "!SJIS = タイトル画面\nはじめから = New Game\n!END\n音量 = never\n",
         {error_box("data outside block in lexmend.dat")},
         1,
         {{0, 64, "New Game"}}},
        {"an element line without a text ends the run",
         menu_regions(),
         "!SJIS = タイトル画面\nはじめから = New Game\n!SJIS\n!SJIS = 設定画面\n音量 = never\n",
         {error_box("invalid data in lexmend.dat")},
         1,
         {{0, 64, "New Game"}}},
        {"no lexmend.dat",
         menu_regions(),
         nullptr,
         {error_box("unable to open lexmend.dat")},
         1,
         {}},
    };
    // All cases share one copy under an accepted parent name, so each outcome comes from the
    // script and layout alone.
    const std::string game = copies_->make("main\\Veltane.exe");
    std::vector<std::function<GameResult()>> jobs;
    for (const Case &c : cases) {
        // c is captured by reference because cases outlives run_all. The script string is built
        // inside the job, so the pointer handed to run_game stays valid for the call.
        jobs.push_back([&c, game] {
            std::string script = c.script ? c.script : "";
            return run_game(game, c.regions, c.script ? &script : nullptr);
        });
    }
    std::vector<GameResult> results = run_all(jobs);
    for (size_t i = 0; i < results.size(); ++i) {
        const Case &c = cases[i];
        const GameResult &r = results[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(r.reported);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.boxes, c.boxes);
        // The writes apply in order to the same buffer. In the two-blocks case, "second" at 64
        // overlays "ABCDEFGH". The second block sees memory after the first block's writes, so its
        // はじめから record finds nothing and "lost" is never written.
        std::vector<std::string> expected = unchanged(c.regions);
        for (const auto &w : c.writes) {
            write_text(&expected[std::get<0>(w)], std::get<1>(w), std::get<2>(w));
        }
        ASSERT_EQ(r.regions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            // Comparing with == keeps a mismatch from printing whole pages of bytes; only the
            // region index is reported.
            EXPECT_TRUE(r.regions[i] == expected[i]) << "region " << i;
        }
    }
}

// Started by a program that is not a game: the dry run names the game.
TEST(LexmendByHand, NoticeNamesTheGame) {
    // No game copy is used: the parent is the test program, which never counts as a game, so each
    // case ends in the notice unless the script stops the run first.
    ASSERT_TRUE(robot_file_exists(lexmend_path())) << lexmend_path();
    struct Case {
        const char *what;
        const char *script; // null: no lexmend.dat
        const char *args;
        std::vector<RobotBox> boxes;
        DWORD exit_code;
    };
    // The longest name a line holds: "!GAME = ", 230 bytes, the newline.
    const std::string long_name =
        std::string(114, 'L') + std::string("名前") + std::string(112, 'N');
    // 8 bytes of "!GAME = ", then 114 + 4 + 112 = 230 bytes of name, then the newline.
    const std::string long_script = "!GAME = " + long_name + "\n";
    // In a dry run the script is read only up to the first !GAME line outside a block, so later
    // lines, even unknown modes, go unread. An error before that line still shows its box, and
    // with no name the notice says "the game". A !GAME line inside a block whose element is
    // missing is passed over with the block. An element line with no text ends the run with 1 and
    // no notice.
    const Case cases[] = {
        {"a name with format characters is shown as it stands",
         "!GAME = 100% %s %d 完全版\n",
         "",
         {notice_box("100% %s %d 完全版")},
         0},
        {"the longest name is shown whole", long_script.c_str(), "", {notice_box(long_name)}, 0},
        {"the first mode line names the game; nothing after it is read",
         "# title\n!GAME = ヴェルタン 外伝\n!BOGUS = x\n",
         "",
         {notice_box("ヴェルタン 外伝")},
         0},
        {"arguments change nothing",
         "!GAME = ヴェルタン 外伝\n!BOGUS = x\n",
         "!GAME x /y",
         {notice_box("ヴェルタン 外伝")},
         0},
        {"only the first name counts",
         "!GAME = Tessaly\n!GAME = Quenby\n",
         "",
         {notice_box("Tessaly")},
         0},
        {"no script: its error, then the notice",
         nullptr,
         "",
         {error_box("unable to open lexmend.dat"), notice_box("the game")},
         0},
        {"a record before the name: its error, then the notice",
         "はじめから = New Game\n!GAME = ヴェルタン\n",
         "",
         {error_box("data outside block in lexmend.dat"), notice_box("the game")},
         0},
        {"no name in the script",
         "!SJISQ = x\nはじめから = y\n!END\n",
         "",
         {notice_box("the game")},
         0},
        {"a block before the name finds no element: its box, then the name counts",
         "!SJIS = タイトル画面\nはじめから = y\n!GAME = skipped\n!END\n!GAME = Quenby 3\n",
         "",
         {error_box("unable to find UI element"), notice_box("Quenby 3")},
         0},
        {"an element line without a text ends the run before the notice",
         "!SJIS\n!GAME = never\n",
         "",
         {error_box("invalid data in lexmend.dat")},
         1},
    };
    std::vector<std::function<GameResult()>> jobs;
    for (const Case &c : cases) {
        jobs.push_back([&c] {
            std::string script = c.script ? c.script : "";
            return run_by_hand(c.script ? &script : nullptr, c.args);
        });
    }
    std::vector<GameResult> results = run_all(jobs);
    for (size_t i = 0; i < results.size(); ++i) {
        const Case &c = cases[i];
        const GameResult &r = results[i];
        SCOPED_TRACE(c.what);
        // reported only means that the patcher started; exited means it ended within
        // kPatcherLimit.
        ASSERT_TRUE(r.reported);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.boxes, c.boxes);
    }
}

// The parent has ended before the patcher looks for it: exit code 1, no box.
TEST(LexmendOrphan, ParentGoneEndsWithOneAndNoBox) {
    ASSERT_TRUE(robot_file_exists(lexmend_path())) << lexmend_path();
    GameCopies copies;
    std::string game = copies.make("main\\Veltane.exe");
    // The script only names a game, so a patcher that got past the parent check would show a
    // notice; the empty box list below shows it stopped before that.
    std::string own = robot_make_temp_dir("orphan");
    robot_write_file(own + "\\lexmend.dat", "!GAME = x\n");
    // The report parsed below gives the patcher's pid and its process and thread handle values,
    // which this process then uses. The game leaves the patcher suspended and exits, so the
    // patcher's parent is gone before its thread is resumed.
    std::string ins = "result " + own + "\\report.txt\nchild " + lexmend_path() + "\nworkdir " +
                      own + "\nsuspend " + std::to_string(GetCurrentProcessId()) + "\n";
    ASSERT_TRUE(robot_write_file(own + "\\instructions.txt", ins));
    RobotProcess g;
    ASSERT_TRUE(robot_start(game.c_str(), (own + "\\instructions.txt").c_str(), own.c_str(), &g));
    DWORD code = 1;
    // The game must exit by itself within 10 s.
    ASSERT_TRUE(robot_wait_exit(g, 10000, &code));
    EXPECT_EQ(code, 0u);
    // Released without robot_close, which would end the game's children.
    robot_release(&g);
    std::string report;
    ASSERT_TRUE(robot_read_file(own + "\\report.txt", &report));
    unsigned long pid = 0;
    unsigned long long process = 0, thread = 0;
    // The handle values arrive as decimal integers and are turned back into HANDLEs for this
    // process.
    ASSERT_EQ(sscanf(report.c_str(), "pid %lu\nprocess %llu\nthread %llu", &pid, &process, &thread),
              3);
    RobotProcess p;
    p.pid = pid;
    p.process = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(process));
    p.thread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(thread));
    // ResumeThread returns (DWORD)-1 on failure; any other value means the patcher now runs, with
    // its parent already ended.
    ASSERT_NE(ResumeThread(p.thread), static_cast<DWORD>(-1));
    RobotRun run = robot_run_closing_boxes(p, 20000);
    robot_close(&p);
    // The folder is removed before the assertions, so a failing assertion does not leave it
    // behind.
    robot_remove_tree(own);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 1u);
    EXPECT_TRUE(run.boxes.empty());
}

// A game whose process cannot be opened.
TEST_F(LexmendGame, ClosedGameProcessIsReported) {
    // deny adds the instruction line that shuts the game's process to openers. The patcher then
    // ends with 1 after a single box, and memory stays untouched.
    GameResult r =
        run_game(copies_->make("main\\Veltane.exe"), menu_regions(), &kMenuScript, "", true);
    ASSERT_TRUE(r.reported);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.boxes, std::vector<RobotBox>{error_box("unable to connect to game process")});
    EXPECT_EQ(r.regions, unchanged(menu_regions()));
}

// The demo's sample game, installed with lexmend.exe and its lexmend.dat,
// prints its menus before and after lexmend has rewritten them.
TEST(LexmendSampleGame, MenusComeOutPatched) {
    // The sample game runs from a fresh folder with lexmend.exe and lexmend.dat beside it. Its
    // output goes to out.log, which is compared in full, Japanese lines and all.
    std::string built = robot_self_dir() + "\\..\\examples\\game";
    std::string dir = robot_make_temp_dir("sample");
    ASSERT_TRUE(robot_copy_file(built + "\\Veltane.exe", dir + "\\Veltane.exe"));
    ASSERT_TRUE(robot_copy_file(built + "\\lexmend.dat", dir + "\\lexmend.dat"));
    ASSERT_TRUE(robot_copy_file(lexmend_path(), dir + "\\lexmend.exe"));
    RobotProcess p;
    ASSERT_TRUE(robot_start_logged((dir + "\\Veltane.exe").c_str(), "/auto", nullptr,
                                   (dir + "\\out.log").c_str(), &p));
    RobotRun run = robot_run_closing_boxes(p, 30000);
    robot_close(&p);
    std::string log;
    robot_read_file(dir + "\\out.log", &log);
    // Removed before the assertions, so that a failure does not leave the folder behind.
    robot_remove_tree(dir);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(log, "before lexmend:\n"
                   "  はじめから | つづきから | おまけ | おわる\n"
                   "  音量設定 | 文字の速さ | 画面モード | もどる\n"
                   "after lexmend:\n"
                   "  New Game | Continue | Extras | Quit\n"
                   "  Volume | Text speed | Display | Back\n"
                   "lexmend: 終了コード 0\n");
}

} // namespace
