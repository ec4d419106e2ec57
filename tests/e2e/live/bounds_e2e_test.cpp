// titlecheck --texts and --draft where a text is not a plain field ended by
// zeros: heap bytes before a text the game points to, a field followed at
// once by a pointer, an integer after a field's zeros, and a pointer whose
// bytes read as half-width katakana. The draft, filled to the room its
// comments state, is run by lexmend in the same game: every pointer, the
// integer and the heap's bytes stay as they were.
#include <gtest/gtest.h>

#include "tests/e2e/live/live_fixture.h"
#include "tests/e2e/live/live_harness.h"

#include <algorithm>
#include <cstdlib>

namespace {

const std::string kElement = "メインメニュー";

// The regions lie here, so that every pointer to them has known bytes: the
// one to R2's offset 0xEDB0 is 0x30002DB0, B0 2D 00 30 (and four zeros on a
// 64-bit game), which reads as "ｰ-" and its zero.
const char kAt[] = "2fff0000";
const uintptr_t kKatakanaTarget = 0x30002DB0;

// What the listing must say of each text of R1.
struct Bounded {
    uint32_t offset;
    std::string text;
    uint32_t room;
    const char *start, *end;
};
const std::vector<Bounded> kBounded = {
    {16, "ｾｰﾌﾞ", 46, "after-zero", "zeros"},
    // "US" before it are the heap's bytes; the game points at +0x40.
    {64, kElement, 32, "pointed", "zeros"},
    // A pointer follows at once: its own 8 bytes are its room.
    {96, "音量設定", 8, "after-zero", "data"},
    // Zeros up to the integer 65 at +0x90.
    {128, "文字の速さ", 16, "after-zero", "zeros"},
    {256, "はい", 4096 - 256, "after-zero", "region"},
};

// R0: the game's pointer to the element text; R1: the texts, the heap's
// bytes, the integer and the two pointers; R2: sixteen pages, so that the
// katakana pointer has a place to point to.
std::vector<RegionSpec> bounds_layout() {
    std::vector<Put> r1;
    for (const Bounded &b : kBounded) {
        r1.push_back({b.offset, b.text});
    }
    r1.push_back({62, "US"});
    r1.push_back({144, "A"}); // 65, the rest of its bytes zero
    return {{1, {}}, {1, r1}, {16, {}}};
}
const std::string kPointers = std::string("at ") + kAt +
                              "\n"
                              "address 0 0 1 64\n"       // the game's pointer to the element text
                              "address 1 104 0 104\n"    // right after 音量設定, to R0's +0x68
                              "address 1 192 2 60848\n"; // B0 2D 00 30: "ｰ-"

// The offsets of R1 that are pointers or other data: no write may change them.
const std::vector<std::pair<uint32_t, uint32_t>> kData = {{62, 2}, {104, 8}, {144, 8}, {192, 8}};

// The draft with every record, and the one left as a comment for want of a
// zero, filled with letters to its room less the zero, within a line.
std::string filled(const std::string &draft, std::vector<std::pair<uint32_t, size_t>> *writes) {
    std::string out;
    uint32_t offset = 0, room = 0;
    for (std::string line : split_lines(draft)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t at_room = line.find(" room ");
        if (line.compare(0, 4, "# +0") == 0 && at_room != std::string::npos) {
            offset = static_cast<uint32_t>(strtoul(line.c_str() + 3, nullptr, 16));
            room = static_cast<uint32_t>(strtoul(line.c_str() + at_room + 6, nullptr, 10));
        }
        const size_t equals = line.find(" = ");
        // "#key = key": a record left as a comment for want of a zero.
        const bool commented = line.size() > 1 && line[0] == '#' && line[1] != ' ';
        if (equals != std::string::npos && !line.empty() && line[0] != '!' &&
            (line[0] != '#' || commented)) {
            const size_t from = commented ? 1 : 0;
            const size_t length = std::min<size_t>(room - 1, 200);
            line = line.substr(from, equals - from) + " = " + std::string(length, 'A');
            writes->push_back({offset, length});
        }
        out += line + "\r\n";
    }
    return out;
}

// The game held with the layout while titlecheck runs against it. The texts
// go on titlecheck's command line, never through the game's own memory,
// where the walk would meet them first.
class LiveBounds : public HeldGameTest {
  protected:
    static void SetUpTestSuite() { hold("bounds\\Veltane.exe", bounds_layout(), kPointers); }

    ChildRun run(const std::wstring &args) { return run_held(args, bounds_layout()); }
};

TEST_F(LiveBounds, TextsDraftAndLexmendOnTheSameGame) {
    const std::string folder = robot_make_temp_dir("bounds");
    const std::string draft_path = folder + "\\draft.dat";
    const std::string nowhere_path = folder + "\\nowhere.dat";
    const std::wstring element = L" --element " + wide_sjis(kElement);
    ASSERT_EQ(game_->bases.size(), 3u);
    ASSERT_EQ(game_->bases[0], strtoull(kAt, nullptr, 16)) << "the regions are not where asked";
    EXPECT_EQ(game_->bases[2] + 60848, kKatakanaTarget);
    const std::vector<std::string> memory = game_->memory(bounds_layout());
    ASSERT_EQ(memory.size(), 3u);
    ASSERT_EQ(memory[1].substr(192, 4), "\xB0\x2D" + std::string(1, '\0') + "\x30");

    // --texts: exactly these texts, with the evidence that bounds each.
    const ChildRun json = run(L"--texts --format json" + element);
    EXPECT_EQ(json.exit_code, 0u) << json.log;
    const std::vector<std::string> lines = json_lines(json.log);
    ASSERT_EQ(lines.size(), kBounded.size() + 1) << json.log;
    for (size_t i = 0; i < kBounded.size(); ++i) {
        const std::string &line = lines[i + 1];
        const Bounded &b = kBounded[i];
        SCOPED_TRACE(line);
        EXPECT_EQ(json_value(line, "offset"), std::to_string(b.offset));
        EXPECT_EQ(json_text(line, "text"), robot_utf8(b.text));
        EXPECT_EQ(json_value(line, "room"), std::to_string(b.room));
        EXPECT_EQ(json_text(line, "start"), b.start);
        EXPECT_EQ(json_text(line, "end"), b.end);
    }
    const ChildRun text = run(L"--texts" + element);
    EXPECT_EQ(text.exit_code, 0u) << text.log;
    for (const char *words : {"the game points here; zeros up to +0x60",
                              "a zero byte before it; a pointer follows at +0x68",
                              "zeros up to +0x90", "zeros up to the region's end at +0x1000"}) {
        EXPECT_NE(text.log.find(words), std::string::npos) << words << "\n" << text.log;
    }

    // The draft: the text before the element under a block of its own, each
    // record at its true start, 音量設定 a record to fill with less than its
    // own bytes, and the region of the two elements drafted once.
    const ChildRun drafting = run(L"--draft " + wide_ascii(draft_path) + element + L" --element " +
                                  wide_sjis("文字の速さ"));
    EXPECT_EQ(drafting.exit_code, 0u) << drafting.log;
    EXPECT_NE(drafting.log.find("2 blocks, 4 records, 1 text left as comments"), std::string::npos)
        << drafting.log;
    std::string draft;
    ASSERT_TRUE(robot_read_file(draft_path, &draft));
    const std::string expected_blocks[] = {
        "\r\n!SJIS = ｾｰﾌﾞ\r\n# +0x10 room 46 bytes: 45 with the terminating zero, 22 two-byte "
        "characters; a zero byte before it; zeros up to +0x3E\r\nｾｰﾌﾞ = ｾｰﾌﾞ\r\n!END\r\n",
        "\r\n!SJIS = " + kElement +
            "\r\n# +0x40 room 32 bytes: 31 with the terminating zero, 15 two-byte characters; the "
            "game points here; zeros up to +0x60\r\n" +
            kElement + " = " + kElement + "\r\n",
        "\r\n#音量設定 = 音量設定\r\n",
        "\r\n文字の速さ = 文字の速さ\r\n",
        "\r\nはい = はい\r\n!END\r\n",
    };
    for (const std::string &block : expected_blocks) {
        EXPECT_NE(draft.find(block), std::string::npos) << block << "\n" << draft;
    }
    EXPECT_EQ(draft.find("US"), std::string::npos) << draft;
    EXPECT_EQ(draft.find(kElement + " = "), draft.rfind(kElement + " = ")) << draft;
    EXPECT_EQ(draft.find("文字の速さ = "), draft.rfind("文字の速さ = ")) << draft;
    EXPECT_NE(draft.find("!GAME = Veltane\r\n"), std::string::npos) << draft;

    // --live on the untouched draft: nothing to warn of.
    const ChildRun check = run(L"--live --format json --script " + wide_ascii(draft_path));
    EXPECT_EQ(check.exit_code, 0u) << check.log;
    for (const JsonFinding &f : json_findings(check.log)) {
        EXPECT_EQ(f.severity, "note") << f.json;
    }

    // An element found nowhere: named on standard error and in the file.
    const ChildRun nowhere = run(L"--draft " + wide_ascii(nowhere_path) + L" --element " +
                                 wide_sjis("ない言葉") + element);
    EXPECT_EQ(nowhere.exit_code, 1u) << nowhere.log;
    EXPECT_NE(nowhere.log.find("titlecheck: the element \"" + robot_utf8("ない言葉") +
                               "\" is not in the game's memory now"),
              std::string::npos)
        << nowhere.log;
    std::string nowhere_draft;
    ASSERT_TRUE(robot_read_file(nowhere_path, &nowhere_draft));
    EXPECT_NE(nowhere_draft.find("# no block: this element text is not in the game's memory now: "
                                 "ない言葉\r\n"),
              std::string::npos)
        << nowhere_draft;

    // lexmend on the untouched draft changes no byte; on the filled one it
    // writes each replacement at its text's true start and nothing else.
    std::vector<std::pair<uint32_t, size_t>> writes;
    const std::string full = filled(draft, &writes);
    ASSERT_EQ(writes.size(), 5u) << full;
    std::string want = memory[1];
    for (const auto &w : writes) {
        write_text(&want, w.first, std::string(w.second, 'A'));
    }
    for (const auto &d : kData) {
        EXPECT_EQ(want.substr(d.first, d.second), memory[1].substr(d.first, d.second))
            << "the room given runs into data at " << d.first;
    }
    struct Run {
        std::string script;
        std::string after; // R1 once lexmend has run
    };
    const Run runs[] = {{draft, memory[1]}, {full, want}};
    for (const Run &r : runs) {
        const GameSteps steps =
            run_game_children(copies_->make("bounds2\\Veltane.exe"), bounds_layout(), r.script,
                              {{titlecheck_path(), "--live --format json --pid %pid% \"%work%\""},
                               {lexmend_path(), ""}},
                              kPointers);
        ASSERT_TRUE(steps.reported);
        ASSERT_EQ(steps.children.size(), 2u);
        const ChildRun &live = steps.children[0];
        EXPECT_EQ(live.exit_code, 0u) << live.log;
        for (const JsonFinding &f : json_findings(live.log)) {
            EXPECT_EQ(f.severity, "note") << f.json;
        }
        const ChildRun &patch = steps.children[1];
        EXPECT_EQ(patch.exit_code, 0u);
        EXPECT_TRUE(patch.boxes.empty());
        ASSERT_EQ(patch.regions.size(), 3u);
        EXPECT_EQ(patch.regions[0], memory[0]);
        EXPECT_EQ(patch.regions[1], r.after) << "lexmend wrote elsewhere than the draft said";
        EXPECT_EQ(patch.regions[2], memory[2]);
    }
    robot_remove_tree(folder);
}

// --find judges a place by the same bounds: the element text is whole where
// the game points to it behind the heap's bytes, and 音量設定 is whole where
// a pointer follows it at once; by zeros alone, the first is the end of
// "USメインメニュー" and the second the start of a longer run.
TEST_F(LiveBounds, FindJudgesEachPlaceByItsBounds) {
    ASSERT_EQ(game_->bases.size(), 3u);
    const std::string volume = "音量設定";
    const ChildRun found =
        run(L"--find " + wide_sjis(kElement) + L" --find " + wide_sjis(volume) + L" --format json");
    EXPECT_EQ(found.exit_code, 0u) << found.log;
    struct Expected {
        std::string text;
        uintptr_t address;
    };
    const Expected expected[] = {{kElement, game_->bases[1] + 64}, {volume, game_->bases[1] + 96}};
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.text);
        std::string place;
        for (const std::string &line : json_lines(found.log)) {
            if (json_text(line, "find") == robot_utf8(e.text) &&
                json_text(line, "address") == address_text(e.address)) {
                place = line;
            }
        }
        ASSERT_FALSE(place.empty()) << found.log;
        EXPECT_EQ(json_text(place, "is"), "whole") << place;
        EXPECT_EQ(json_text(place, "whole_text"), robot_utf8(e.text)) << place;
        EXPECT_EQ(json_text(place, "text_address"), address_text(e.address)) << place;
    }
}

// --live on records that the zeros alone would let fit over the game's data,
// and on a shorter replacement that leaves the rest of the old text; then
// lexmend on the same game, whose memory must hold what the check said: the
// pointer's bytes written over, the rest left after the new zero, and none
// left where the value is padded with blanks to the old length.
TEST_F(LiveBounds, WritesOverDataAndTheTailsTheyLeave) {
    const std::string kMainMenu = "Main Menu";
    const std::string padded = kMainMenu + std::string(kElement.size() - kMainMenu.size(), ' ');
    struct Case {
        const char *name;
        std::string script;
        DWORD exit_code;
        std::vector<ExpectedFinding> findings;
        std::vector<std::pair<int, std::string>> absent; // line and rule
    };
    const std::string katakana = "\xB0\x2D"; // "ｰ-", the pointer's first bytes at +0xC0
    const std::string tail = robot_utf8("ュー");
    const Case cases[] = {
        {"over data, and a tail",
         "!GAME = Veltane\r\n!SJIS = " + kElement + "\r\n" + kElement + " = " + kMainMenu + "\r\n" +
             katakana + " = N\r\n!END\r\n",
         2,
         {{3, "live-tail", "the replacement's zero leaves \"" + tail + "\" at "},
          {3, "live-tail", "pad the value with 5 trailing blanks to 14 bytes"},
          {4, "live-over-data",
           "covers the game's data, not text: the " + std::to_string(sizeof(void *)) +
               " bytes at "},
          {4, "live-write", "it fits"}},
         {{3, "live-tail-covered"}, {3, "live-over-data"}}},
        {"the tail covered by blanks",
         "!GAME = Veltane\r\n!SJIS = " + kElement + "\r\n" + kElement + " = " + padded +
             "\r\n!END\r\n",
         0,
         {{3, "live-tail-covered", "the value's 5 trailing blanks cover the rest of the old text"}},
         {{3, "live-tail"}, {3, "script-value-blank"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GameSteps steps =
            run_game_children(copies_->make("bounds3\\Veltane.exe"), bounds_layout(), c.script,
                              {{titlecheck_path(), "--live --format json --pid %pid% \"%work%\""},
                               {lexmend_path(), ""}},
                              kPointers);
        ASSERT_TRUE(steps.reported);
        ASSERT_EQ(steps.children.size(), 2u);
        const ChildRun &live = steps.children[0];
        EXPECT_EQ(live.exit_code, c.exit_code) << live.log;
        const std::vector<JsonFinding> found = json_findings(live.log);
        expect_findings(found, c.findings, live.log);
        for (const auto &a : c.absent) {
            for (const JsonFinding &f : found) {
                EXPECT_FALSE(f.line == a.first && f.rule == a.second) << f.json;
            }
        }
        const ChildRun &patch = steps.children[1];
        EXPECT_EQ(patch.exit_code, 0u);
        ASSERT_EQ(patch.regions.size(), 3u);
        const std::string &r1 = patch.regions[1];
        const uintptr_t base = steps.bases[1];
        for (const JsonFinding &f : found) {
            uint64_t at = 0;
            if (f.rule == "live-tail" && json_number(f.json, "tailAddress", &at)) {
                // lexmend leaves the rest where the check said, right after the new zero.
                ASSERT_EQ(at, base + 64 + kMainMenu.size() + 1) << f.json;
                EXPECT_EQ(r1.substr(64, kMainMenu.size() + 1), kMainMenu + '\0');
                const size_t from = static_cast<size_t>(at - base);
                EXPECT_EQ(robot_utf8(r1.substr(from, r1.find('\0', from) - from)),
                          json_text(f.json, "tail"));
                EXPECT_EQ(json_text(f.json, "tail"), tail);
            }
            if (f.rule == "live-over-data") {
                // The pointer's first bytes are the replacement's now.
                const std::vector<std::string> at_words = json_texts(f.json, "dataAt");
                ASSERT_EQ(at_words, std::vector<std::string>{address_text(base + 192)}) << f.json;
                EXPECT_EQ(r1.substr(192, 2), std::string("N") + '\0');
            }
        }
        if (c.exit_code == 0) {
            // Padded: the old zero ends the value, and nothing of the old text is left.
            EXPECT_EQ(r1.substr(64, kElement.size() + 1), padded + '\0');
        }
    }
}

// A draft that cannot be written says why, and leaves a file there as it
// was: a folder that is not there, and a draft that another program holds
// open without leave to replace it.
TEST_F(LiveBounds, ADraftThatCannotBeWrittenSaysWhy) {
    const std::string folder = robot_make_temp_dir("boundsfail");
    const std::string held = folder + "\\held.dat";
    ASSERT_TRUE(robot_write_file(held, "# mine\r\n"));
    const HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::wstring element = L" --element " + wide_sjis(kElement);
    const ChildRun runs[] = {
        run(L"--draft " + wide_ascii(folder + "\\missing\\draft.dat") + element),
        run(L"--draft " + wide_ascii(held) + L" --force" + element),
    };
    CloseHandle(holder);
    for (const ChildRun &r : runs) {
        EXPECT_EQ(r.exit_code, 3u) << r.log;
        const size_t at = r.log.find("titlecheck: cannot write the draft ");
        ASSERT_NE(at, std::string::npos) << r.log;
        const std::string line = r.log.substr(at, r.log.find('\n', at) - at);
        // The path, then the system's reason.
        const size_t reason = line.find(".dat: ");
        ASSERT_NE(reason, std::string::npos) << line;
        EXPECT_GT(line.size(), reason + 8) << line;
    }
    EXPECT_FALSE(robot_file_exists(folder + "\\missing\\draft.dat.part"));
    EXPECT_FALSE(robot_file_exists(held + ".part"));
    std::string still;
    ASSERT_TRUE(robot_read_file(held, &still));
    EXPECT_EQ(still, "# mine\r\n");
    robot_remove_tree(folder);
}

} // namespace
