// The live check's own arithmetic and texts, and what the native build says
// of --live (the check itself runs under Wine: tests/e2e/live).
#include "checker/command_line.h"
#include "checker/live/live.h"
#include "checker/live/live_games.h"
#include "checker/live/live_room.h"
#include "checker/live/live_script.h"
#include "checker/live/live_words.h"
#include "checker/live/live_messages.h"
#include "tests/native/titlecheck/program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

CommandLine parse(std::vector<const char *> args) {
    args.insert(args.begin(), "titlecheck");
    return command_line_parse(static_cast<int>(args.size()), args.data());
}

// The program with arguments, its standard output and error apart.
ProgramRun run_titlecheck(const std::string &arguments) {
    return run_program(arguments, nullptr);
}

} // namespace

// "ABCD" with two zeros after it and "XY" after those, at the region's end:
// the replacement fits exactly, is one byte too long, and runs past the end.
TEST(LiveRoom, TextZerosAndWhatFollows) {
    const std::string region("ABCD\0\0XY", 8);
    const uint8_t *data = reinterpret_cast<const uint8_t *>(region.data());
    struct Case {
        uint32_t size, at, text;
        size_t replacement;
        uint32_t zeros, needed, available;
        std::string overwritten;
        uint32_t past_end;
    };
    const Case cases[] = {
        {8, 0, 4, 5, 2, 6, 6, "", 0},    // fits with not a byte to spare
        {8, 0, 4, 6, 2, 7, 6, "X", 0},   // one too long: the first byte after the zeros
        {8, 0, 4, 9, 2, 10, 6, "XY", 2}, // over what follows and past the region
        {6, 0, 4, 6, 2, 7, 6, "", 1},    // zeros up to the region's end, then beyond it
        {8, 6, 2, 1, 0, 2, 2, "", 0},    // a text at the region's end, replaced by one byte
        {8, 6, 2, 2, 0, 3, 2, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.replacement));
        const LiveRoom room = live_room(data, c.size, c.at, c.text, c.replacement);
        EXPECT_EQ(room.zeros, c.zeros);
        EXPECT_EQ(room.needed, c.needed);
        EXPECT_EQ(room.available, c.available);
        EXPECT_EQ(room.overwritten, c.overwritten);
        EXPECT_EQ(room.past_end, c.past_end);
    }
}

TEST(LiveRoom, BytesInHexAndAsShiftJisWhereTheyRead) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"\x82\xa8\x82\xed", "82 A8 82 ED (\"\xe3\x81\x8a\xe3\x82\x8f\")"},
        {std::string("A\0B", 3), "41 00 42 (\"A\\0B\")"},
        {"\x82", "82"},        // a lead byte without its second byte
        {"A\x01", "41 01"},    // a control byte is no text
        {"\xff\xff", "FF FF"}, // no Shift-JIS at all
    };
    for (const Case &c : cases)
        EXPECT_EQ(live_bytes_shown(c.bytes), c.shown);
    EXPECT_EQ(live_address(0x1234), "0x00001234");
    EXPECT_EQ(live_address(0x7ffe12345678ull), "0x7FFE12345678");
}

TEST(LiveCommandLine, LiveAndPid) {
    const CommandLine live = parse({"--live", "--pid=42"});
    EXPECT_EQ(live.error, "");
    EXPECT_TRUE(live.live);
    EXPECT_EQ(live.pid, 42u);
    EXPECT_EQ(live.check.folder, ""); // the game's own folder then
    EXPECT_EQ(parse({"--live", "dir"}).check.folder, "dir");
    EXPECT_EQ(parse({"--pid", "42", "dir"}).error, "--pid goes with --live");
    EXPECT_EQ(parse({"--live", "--pid", "0"}).error, "--pid takes a process id, not: 0");
    EXPECT_EQ(parse({"--live", "--pid", "4294967296"}).error,
              "--pid takes a process id, not: 4294967296");
    EXPECT_EQ(parse({"--live", "--pid", "12x"}).error, "--pid takes a process id, not: 12x");
}

TEST(LiveCheck, NativeBuildNeedsWindows) {
    Findings findings;
    std::string error;
    bool checked = true;
    EXPECT_FALSE(live_check(LiveOptions{0, ".", ""}, &findings, &error, &checked));
    EXPECT_EQ(error, LIVE_NEEDS_WINDOWS_TEXT);
    EXPECT_FALSE(checked);
    EXPECT_TRUE(findings.empty());
}

TEST(LiveGames, OneWarningNamesEveryGameAndTheOneTaken) {
    const LiveGame veltane{32, "Veltane.exe"}, tessaly{48, "Tessaly.exe"},
        second{64, "Veltane.exe"};
    EXPECT_EQ(live_games_warning({}, veltane), "");
    EXPECT_EQ(live_games_warning({veltane}, veltane), "");
    EXPECT_EQ(live_games_warning({veltane, tessaly, second}, veltane),
              "3 games are running: Veltane.exe (process 32), Tessaly.exe (process 48), "
              "Veltane.exe (process 64); the check takes Veltane.exe (process 32), the first in "
              "lexmend's order of names; give --pid ID to check another");
    EXPECT_EQ(live_games_named({tessaly, second}),
              (std::vector<std::string>{"Tessaly.exe (process 48)", "Veltane.exe (process 64)"}));
}

// The native build cannot finish a live check: what it prints is what any
// check that cannot finish prints, the script's own findings first when the
// script is known, then the reason, and exit code 3.
TEST(LiveCheck, UnfinishedCheckStillReportsTheScript) {
    const std::string fixtures = TITLECHECK_FIXTURES;
    const std::string script = "--script '" + fixtures + "/scripts/outside_block.dat' ";
    const std::string reason = std::string("titlecheck: ") + LIVE_NEEDS_WINDOWS_TEXT + "\n";
    struct Case {
        std::string args;
        std::string out_part; // "" for no output at all
        std::string err;
    };
    const Case cases[] = {
        {"--live --no-color " + script,
         "outside_block.dat:3:1: warning: lexmend has stopped reading at line 2: this line and "
         "every line after it are never applied [script-never-applied]\n2 findings: 1 error, 1 "
         "warning\n",
         reason},
        {"--live --format json " + script, "\"rule\":\"script-outside-block\"",
         "2 findings: 1 error, 1 warning\n" + reason},
        {"--live --ignore script-outside-block --format json " + script,
         "\"rule\":\"script-never-applied\"", "1 finding: 1 warning\n" + reason},
        // The install folder's lexmend.dat, found before the game is.
        {"--live --no-color '" + fixtures + "/clean'", "no findings\n", reason},
        // No script known before the game: nothing to report, the reason alone.
        {"--live --no-color", "", reason},
        {"--live --format json", "", reason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = run_titlecheck(c.args);
        EXPECT_EQ(run.exit_code, 3);
        if (c.out_part.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
        EXPECT_EQ(run.err, c.err);
    }
}

// With --format sarif there is always a log, its run marked unsuccessful with
// the reason; the script's findings are its results.
TEST(LiveCheck, UnfinishedCheckSarifLogSaysWhy) {
    const std::string fixtures = TITLECHECK_FIXTURES;
    const std::string failed = std::string("\"invocations\":[{\"executionSuccessful\":false,"
                                           "\"toolExecutionNotifications\":[{\"level\":"
                                           "\"error\",\"message\":{\"text\":\"") +
                               LIVE_NEEDS_WINDOWS_TEXT + "\"}}]}]";
    const ProgramRun with_script = run_titlecheck("--live --format sarif --script '" + fixtures +
                                                  "/scripts/outside_block.dat'");
    EXPECT_EQ(with_script.exit_code, 3);
    EXPECT_NE(with_script.out.find(failed), std::string::npos) << with_script.out;
    EXPECT_NE(with_script.out.find("\"ruleId\":\"script-never-applied\""), std::string::npos);
    const ProgramRun without = run_titlecheck("--live --format sarif");
    EXPECT_EQ(without.exit_code, 3);
    EXPECT_NE(without.out.find(failed), std::string::npos) << without.out;
    EXPECT_NE(without.out.find("\"results\":[]"), std::string::npos) << without.out;
    EXPECT_EQ(without.err, std::string("titlecheck: ") + LIVE_NEEDS_WINDOWS_TEXT + "\n");
}

// The script as every live mode reads it: blocks, records and the first
// !GAME line, with columns in characters (a two-byte key counts five, not ten).
TEST(LiveScript, BlocksRecordsAndColumnsInCharacters) {
    const std::string text =
        "!GAME = ゲーム\r\n!SJIS = メニュー\r\n  はじめから = Start\r\n"
        "つづき\r\n!END\r\n!SJISQUIET =  画面\r\nOK = はい\r\n!GAME = 二つ目\r\n";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    LiveScript script;
    ASSERT_TRUE(live_script_parse("lexmend.dat", bytes, &script));
    EXPECT_EQ(script.game, "ゲーム");
    ASSERT_EQ(script.blocks.size(), 2u);
    const LiveBlock &menu = script.blocks[0];
    EXPECT_EQ(menu.line, 2);
    EXPECT_EQ(menu.element, "メニュー");
    EXPECT_TRUE(menu.exact);
    EXPECT_EQ(menu.value_column, 9);
    struct Case {
        const LiveRecord &record;
        int line;
        std::string key, value;
        int key_column, value_column;
    };
    const Case cases[] = {
        {menu.records.at(0), 3, "はじめから", "Start", 3, 11},
        {menu.records.at(1), 4, "つづき", "", 1, 1}, // a key alone: the value's column is the key's
        {script.blocks[1].records.at(0), 7, "OK", "はい", 1, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.record.line, c.line);
        EXPECT_EQ(c.record.key, c.key);
        EXPECT_EQ(c.record.value, c.value);
        EXPECT_EQ(c.record.key_column, c.key_column);
        EXPECT_EQ(c.record.value_column, c.value_column);
    }
    EXPECT_FALSE(script.blocks[1].exact);
    EXPECT_EQ(script.blocks[1].element, "画面");
    EXPECT_EQ(script.blocks[1].value_column, 15);
    EXPECT_EQ(live_script_block_at(script, menu.offset), 0u);
    EXPECT_EQ(live_script_block_at(script, menu.offset + 1), SIZE_MAX);
}
