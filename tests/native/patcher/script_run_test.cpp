// The script run against a fake game: every row of the reader's state table,
// the search position, the snapshot the records are searched in, the dry run.
#include "patcher/messages.h"
#include "patcher/pattern.h"
#include "patcher/script.h"
#include "tests/native/patcher/fake_game.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

// Kept in the global namespace beside FakeWrite so gtest finds it by argument-dependent lookup
// when printing a failed comparison.
std::ostream &operator<<(std::ostream &out, const FakeWrite &w) {
    return out << "{0x" << std::hex << w.address << std::dec << ", \"" << w.text << "\"}";
}

namespace {

// Any non-null value works: the fake only records the handle and compares it with null.
GameProcess const kGame = reinterpret_cast<GameProcess>(0x4711);

class ScriptRun : public ::testing::Test {
  protected:
    // Runs once for the suite: all cases write and remove lexmend.dat in a fresh scratch directory
    // as the current directory.
    static void SetUpTestSuite() {
        char dir[] = "/tmp/lexmend-run-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chdir(dir), 0);
    }
    // Region 0 offsets: MENU 0, New 5, Load 9, Options 14, Load 22, End 27. Case loops call SetUp
    // again themselves, because gtest calls it only once per test.
    void SetUp() override {
        fake_reset();
        game_display_name = "the game";
        // Region 0: a menu; region 1: "HELP" only quoted; region 2: "HELP" bare.
        fake_load({
            {0x10000, "MENU\0New\0Load\0Options\0Load\0End\0"s},
            {0x20000, "\"HELP\0HELP\0Help in quotes\0"s},
            {0x30000, "HELP\0Help\0"s},
        });
    }
    // The script run leaves its element text in g_pattern, so it is released here.
    void TearDown() override {
        remove("lexmend.dat");
        pattern_release();
    }
    // Binary mode writes CR and NUL bytes exactly as given.
    static void write_script(const std::string &content) {
        FILE *file = fopen("lexmend.dat", "wb");
        ASSERT_NE(file, nullptr);
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
    }
    static int run(const std::string &content, bool dry_run = false) {
        write_script(content);
        // A dry run hands the script a null process.
        return fake_run_script(dry_run ? nullptr : kGame, dry_run);
    }
    std::vector<std::string> lookups() const {
        std::vector<std::string> patterns;
        for (const FakeLookup &l : g_fake.lookups)
            patterns.push_back(l.pattern);
        return patterns;
    }
};

using Strings = std::vector<std::string>;
using Writes = std::vector<FakeWrite>;

// One row per case: the script, what the run returns, the boxes it shows and
// the writes it makes. Addresses are resolved against the fake memory.
struct Expected {
    const char *what;
    std::string script;
    int result;
    Strings reports;
    std::vector<std::pair<std::string, int>> writes; // text found (n-th occurrence) in region 0
    Strings texts;                                   // the replacement written at each
};

// Addresses come from the memory as loaded, so an expected write names where the text stood before
// any write. c.texts must be as long as c.writes.
void check(const Expected &c, int result) {
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(g_fake.reports, c.reports) << c.what;
    Writes expected;
    for (size_t i = 0; i < c.writes.size(); ++i)
        expected.push_back({fake_address(0, c.writes[i].first, c.writes[i].second), c.texts[i]});
    EXPECT_EQ(g_fake.writes, expected) << c.what;
}

TEST_F(ScriptRun, StateTable) {
    // A result of 1 goes with a reported error; kExited means patcher_exit ran.
    const Expected cases[] = {
        {"comments and empty lines only", "# x = y\n\n#\n", 0, {}, {}, {}},
        {"empty file", "", 0, {}, {}, {}},
        {"element found, record written",
         "!SJIS = MENU\nLoad = LOAD\n!END\n",
         0,
         {},
         {{"Load", 0}},
         {"LOAD"}},
        {"exact block, element missing",
         "!SJIS = NOPE\nLoad = x\n!END\n",
         0,
         {MSG_NO_ELEMENT},
         {},
         {}},
        {"quiet block, element missing", "!SJIS_QUIET = NOPE\nLoad = x\n!END\n", 0, {}, {}, {}},
        {"quiet block, element found", "!SJISx = MENU\nLoad = L\n", 0, {}, {{"Load", 0}}, {"L"}},
        {"empty element text ends the process", "!SJIS\n", kExited, {MSG_INVALID_DATA}, {}, {}},
        {"empty element text in a block",
         "!SJIS = MENU\nLoad = L\n!SJIS =\nNew = N\n",
         kExited,
         {MSG_INVALID_DATA},
         {{"Load", 0}},
         {"L"}},
        {"quiet block with empty text", "!SJIS2 = \n", kExited, {MSG_INVALID_DATA}, {}, {}},
        {"!GAME ends the block",
         "!SJIS = MENU\n!GAME = G\nLoad = x\n",
         1,
         {MSG_OUTSIDE_BLOCK},
         {},
         {}},
        {"!END outside a block", "!END\n!END\n", 0, {}, {}, {}},
        {"!END ends the block", "!SJIS = MENU\n!END\nLoad = x\n", 1, {MSG_OUTSIDE_BLOCK}, {}, {}},
        {"unknown mode outside", "!BOGUS = 1\nLoad = x\n", 1, {MSG_UNKNOWN_MODE}, {}, {}},
        {"unknown mode in a block",
         "!SJIS = MENU\n!ENDX\nLoad = x\n",
         1,
         {MSG_UNKNOWN_MODE},
         {},
         {}},
        {"bare ! is a mode", "!SJIS = MENU\n! = x\n", 1, {MSG_UNKNOWN_MODE}, {}, {}},
        {"record outside a block", "Load = x\n!SJIS = MENU\n", 1, {MSG_OUTSIDE_BLOCK}, {}, {}},
        {"# after a blank is a record", " # = x\n", 1, {MSG_OUTSIDE_BLOCK}, {}, {}},
        {"record text missing", "!SJIS = MENU\nNope = x\n", 0, {}, {}, {}},
        {"!SJIS in a block opens the next",
         "!SJIS = MENU\n!SJIS = NOPE\nLoad = x\n",
         0,
         {MSG_NO_ELEMENT},
         {},
         {}},
        {"file ends in a block", "!SJIS = MENU\nLoad = L", 0, {}, {{"Load", 0}}, {"L"}},
        {"file ends in a passed-over block",
         "!SJIS = NOPE\nLoad = L\n",
         0,
         {MSG_NO_ELEMENT},
         {},
         {}},
        {"writes before an error stay",
         "!SJIS = MENU\nLoad = L\n!BAD\n",
         1,
         {MSG_UNKNOWN_MODE},
         {{"Load", 0}},
         {"L"}},
        {"trailing blanks are written",
         "!SJIS = MENU\nLoad = L  \t\n",
         0,
         {},
         {{"Load", 0}},
         {"L  \t"}},
        {"record without value writes an empty text",
         "!SJIS = MENU\nNew\nLoad =\n",
         0,
         {},
         {{"New", 0}, {"Load", 0}},
         {"", ""}},
        {"CRLF script", "!SJIS = MENU\r\nLoad = L\r\n!END\r\n", 0, {}, {{"Load", 0}}, {"L"}},
        {"blank line does not repeat a missed record",
         "!SJIS = MENU\nNope = x\n  \n",
         0,
         {},
         {},
         {}},
        {"each exact block reports",
         "!SJIS = A1\n!END\n!SJIS = A2\n!SJIS_q = A3\n",
         0,
         {MSG_NO_ELEMENT, MSG_NO_ELEMENT},
         {},
         {}},
    };
    for (const Expected &c : cases) {
        // Resets the records and memory, which the previous case changed.
        SetUp();
        check(c, run(c.script));
        if (c.result == kExited) {
            // Every case that exits here exits through patcher_exit(1).
            EXPECT_EQ(g_fake.exit_code, 1) << c.what;
        }
    }
}

TEST_F(ScriptRun, SearchPosition) {
    // With region 0, "Options = O" hits at 14 and the next search starts there, so "Load" is found
    // at 22, its second occurrence. A miss sends the following search back to 0, so "Load" after
    // "Nope" hits at 9.
    const Expected cases[] = {
        {"after a hit the next search starts at the found text",
         "!SJIS = MENU\nLoad = A\nLoad = B\n",
         0,
         {},
         {{"Load", 0}, {"Load", 0}},
         {"A", "B"}},
        {"a text only before the position is missed",
         "!SJIS = MENU\nOptions = O\nNew = N\n",
         0,
         {},
         {{"Options", 0}},
         {"O"}},
        {"a later occurrence is found from the position",
         "!SJIS = MENU\nOptions = O\nLoad = L\n",
         0,
         {},
         {{"Options", 0}, {"Load", 1}},
         {"O", "L"}},
        {"a miss starts the next search from the start",
         "!SJIS = MENU\nOptions = O\nNope = x\nLoad = L\n",
         0,
         {},
         {{"Options", 0}, {"Load", 0}},
         {"O", "L"}},
        {"records search the whole region, not only the element",
         "!SJIS = Options\nNew = N\n",
         0,
         {},
         {{"New", 0}},
         {"N"}},
        {"a new block starts at 0",
         "!SJIS = MENU\nEnd = E\n!SJIS = MENU\nNew = N\n",
         0,
         {},
         {{"End", 0}, {"New", 0}},
         {"E", "N"}},
        {"a longer replacement is written whole",
         "!SJIS = MENU\nNew = Brand new game\n",
         0,
         {},
         {{"New", 0}},
         {"Brand new game"}},
    };
    // Every row expects a return of 0 and no reports, so only the writes differ between them.
    for (const Expected &c : cases) {
        SetUp();
        check(c, run(c.script));
    }
}

TEST_F(ScriptRun, RecordsSearchTheSnapshotNotTheGame) {
    // "End" stands at offset 27 of region 0, so end is 0x1001B.
    const uintptr_t end = fake_address(0, "End");
    // Within one block the copy keeps "End" although the game now holds "Fin".
    EXPECT_EQ(run("!SJIS = MENU\nEnd = Fin\nFin = Done\nEnd = Ag\n"), 0);
    EXPECT_EQ(g_fake.writes, (Writes{{end, "Fin"}, {end, "Ag"}}));
    // "Fin" and its NUL fill offsets 27 to 30; "Ag" and its NUL then overwrite 27 to 29, leaving
    // the last NUL from "Fin".
    EXPECT_EQ(g_fake.regions[0].bytes.substr(end - 0x10000), "Ag\0\0"s);

    // The next block takes a new copy, read after the first block's writes.
    SetUp();
    // The second block's lookup copies memory that already holds "Fin", so "Fin = Done" now hits
    // and "End = Ag" misses.
    EXPECT_EQ(run("!SJIS = MENU\nEnd = Fin\n!SJIS = MENU\nFin = Done\nEnd = Ag\n"), 0);
    EXPECT_EQ(g_fake.writes, (Writes{{end, "Fin"}, {end, "Done"}}));
}

TEST_F(ScriptRun, ElementIsLookedUpOncePerBlockWithItsText) {
    // Two blocks make exactly two lookups; records in a block never look the element up again.
    EXPECT_EQ(run("!SJIS = MENU\nLoad = L\nNew = N\n!SJIS_q = HELP\nHelp = H\n!END\n"), 0);
    ASSERT_EQ(g_fake.lookups.size(), 2u);
    EXPECT_EQ(lookups(), (Strings{"MENU", "HELP"}));
    EXPECT_EQ(g_fake.lookups[0].process, kGame);
    // The quoted HELP gives region 1 up; region 2 holds the block.
    EXPECT_EQ(g_fake.writes.back(), (FakeWrite{0x30005, "H"}));
}

// Once NOPE is missing, every line up to the exact "!END" is skipped, including "!SJIS", "!GAME"
// and the near-miss modes. The "Load = y" after "!END" then stands outside any block and ends the
// run with 1.
TEST_F(ScriptRun, PassedOverBlockIgnoresEverythingButExactEnd) {
    EXPECT_EQ(run("!SJIS = NOPE\n!SJIS = MENU\nLoad = x\n!GAME = G\n!ENDX\n!END_\n!BOGUS\n"
                  "!END\nLoad = y\n"),
              1);
    EXPECT_EQ(lookups(), Strings{"NOPE"});
    EXPECT_EQ(g_fake.reports, (Strings{MSG_NO_ELEMENT, MSG_OUTSIDE_BLOCK}));
    EXPECT_TRUE(g_fake.writes.empty());
    EXPECT_STREQ(game_display_name, "the game");
}

// A dry run stops at the first "!GAME"; a real run keeps reading, so a later "!GAME" replaces the
// name.
TEST_F(ScriptRun, GameLineNamesTheGame) {
    struct Case {
        std::string script;
        bool dry_run;
        int result;
        std::string name;
        Strings reports;
    } cases[] = {
        {"!GAME = Veltane Two  \n", true, 0, "Veltane Two  ", {}},
        {"!GAME = First\n!GAME = Second\n", true, 0, "First", {}},
        {"!GAME = First\n!GAME = Second\n", false, 0, "Second", {}},
        {"!GAME = First\nLoad = x\n", true, 0, "First", {}}, // reading stops at !GAME
        {"# none\n!SJIS_q = MENU\n", true, 0, "the game", {}},
        {"Load = x\n!GAME = G\n", true, 1, "the game", {MSG_OUTSIDE_BLOCK}},
        {"!BAD\n!GAME = G\n", true, 1, "the game", {MSG_UNKNOWN_MODE}},
        {"!GAME\n", true, 0, "", {}}, // a key alone names the game with an empty text
        {"!GAME = ゲーム\n", true, 0, "ゲーム", {}},
        // The longest name: the whole 239-byte piece.
        {"!GAME = " + std::string(231, 'g') + "\n", true, 0, std::string(231, 'g'), {}},
    };
    // Each case starts from the name "the game" that SetUp sets.
    for (const Case &c : cases) {
        SetUp();
        EXPECT_EQ(run(c.script, c.dry_run), c.result) << c.script;
        EXPECT_EQ(game_display_name, c.name) << c.script;
        EXPECT_EQ(g_fake.reports, c.reports) << c.script;
    }
}

// The lines after "!GAME = G" are never read, so "!SJIS = X" makes no third lookup.
TEST_F(ScriptRun, DryRunSearchesNoProcessAndWritesNothing) {
    EXPECT_EQ(
        run("!SJIS = MENU\nLoad = L\n!END\n!SJIS_q = MENU\n!END\n!GAME = G\n!SJIS = X\n", true), 0);
    ASSERT_EQ(g_fake.lookups.size(), 2u);
    EXPECT_EQ(g_fake.lookups[0].process, nullptr);
    EXPECT_EQ(g_fake.lookups[1].process, nullptr);
    // Without a process the element is missing: the exact block says so.
    EXPECT_EQ(g_fake.reports, Strings{MSG_NO_ELEMENT});
    EXPECT_TRUE(g_fake.writes.empty());
    EXPECT_STREQ(game_display_name, "G");
}

TEST_F(ScriptRun, DryRunStillEndsOnEmptyElementText) {
    // The empty element text exits before "!GAME" is reached, so the name is not set.
    EXPECT_EQ(run("!SJIS =\n!GAME = G\n", true), kExited);
    EXPECT_EQ(g_fake.exit_code, 1);
    EXPECT_EQ(g_fake.reports, Strings{MSG_INVALID_DATA});
}

TEST_F(ScriptRun, MissingScript) {
    // Makes sure no earlier script remains, so the open fails in both modes.
    remove("lexmend.dat");
    for (bool dry_run : {false, true}) {
        SetUp();
        // An unopened script gives 1 and one report before any lookup.
        EXPECT_EQ(fake_run_script(dry_run ? nullptr : kGame, dry_run), 1);
        EXPECT_EQ(g_fake.reports, Strings{MSG_OPEN_SCRIPT});
        EXPECT_TRUE(g_fake.lookups.empty());
    }
}

TEST_F(ScriptRun, BadInput) {
    struct Case {
        const char *what;
        std::string script;
        int result;
        Strings reports;
    } cases[] = {
        {"10,000-byte record line",
         "!SJIS = MENU\nLoad = " + std::string(10000, 'x') + "\n",
         0,
         {}},
        {"NUL bytes inside a line", "!SJIS = MENU\0junk\nLoad = L\0more\n"s, 0, {}},
        {"NUL at the start of a line", "\0!BOGUS\n!END\n"s, 0, {}},
        {"binary bytes", "\x01\x02\xFF\xFE\x80 = \x81\n"s, 1, {MSG_OUTSIDE_BLOCK}},
        {"value of blanks only", "!SJIS =    \n", kExited, {MSG_INVALID_DATA}},
        {"line of blanks only", "   \t \n", 0, {}},
    };
    for (const Case &c : cases) {
        SetUp();
        EXPECT_EQ(run(c.script), c.result) << c.what;
        EXPECT_EQ(g_fake.reports, c.reports) << c.what;
    }
    // The long line's first piece is a record whose value fills the rest of it.
    SetUp();
    // The first 239-byte piece is "Load = " plus 232 x's, and that value is written; the later
    // pieces are records outside the element's text and miss.
    run("!SJIS = MENU\nLoad = " + std::string(10000, 'x') + "\n");
    ASSERT_EQ(g_fake.writes.size(), 1u);
    EXPECT_EQ(g_fake.writes[0], (FakeWrite{fake_address(0, "Load"), std::string(232, 'x')}));
    SetUp();
    // A NUL ends the line text, so only "!SJIS = MENU" and "Load = L" count.
    run("!SJIS = MENU\0junk\nLoad = L\0more\n"s);
    EXPECT_EQ(g_fake.writes, (Writes{{fake_address(0, "Load"), "L"}}));
}

TEST_F(ScriptRun, LargeScriptIsReadToItsEnd) {
    std::string script = "!SJIS = MENU\n";
    // Each of the 20000 records misses and sends the search back to 0, so the final "Load" is
    // found at its first occurrence.
    for (int i = 0; i < 20000; ++i)
        script += "Nope" + std::to_string(i) + " = x\n";
    script += "Load = L\n";
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(g_fake.writes, (Writes{{fake_address(0, "Load"), "L"}}));
}

} // namespace
