// titlecheck --find, --texts and --draft against the stand-in game: every
// placed text is listed with its offset and room, nothing else; the draft
// changes no byte when lexmend runs it; one replacement over its room is the
// one --live names; and the game's memory stays as it was after every run.
#include <gtest/gtest.h>

#include "tests/e2e/live/live_fixture.h"
#include "tests/e2e/live/live_harness.h"

#include <cstdlib>
#include <map>
#include <set>

namespace {

const std::string kElement = "メインメニュー";
const std::wstring kElementW = L"メインメニュー";

struct Placed {
    uint32_t offset;
    std::string text;
    uint32_t room; // to the next byte that is not zero
};

// R1, two pages: texts before and after the element text, half-width
// katakana, a text twice, an ASCII run, and a last run with no zero after it.
const std::vector<Placed> kTexts = {
    {16, "ｾｰﾌﾞ", 32},  {48, "はじめから", 80}, {128, kElement, 64}, {192, "つづきから", 64},
    {256, "はい", 44}, {336, "設定", 64},      {400, "はい", 100},  {500, "いいえ", 7686},
};
const Placed kAscii = {300, "Start Game", 36};
const std::string kUnended = "おわり"; // the region's last bytes

// The regions lie at an address that no value in the system's own libraries
// happens to equal, so that the game's pointers to them are the stand-in
// game's alone (a constant of a library equal to an address counts as one).
const char kTextsAt[] = "at 2fff0000\n";

// R0: the element text behind a double quote, lower; R1: the element's
// region; R2: the element text once more, above it.
std::vector<RegionSpec> texts_layout() {
    std::vector<Put> r1;
    for (const Placed &t : kTexts) {
        r1.push_back({t.offset, t.text});
    }
    r1.push_back({kAscii.offset, kAscii.text});
    r1.push_back({2 * kPage - kUnended.size(), kUnended});
    return {
        {1, {{99, "\"" + kElement}}},
        {2, r1},
        {1, {{0, kElement}}},
    };
}

std::string draft_line_of(const std::string &draft, const std::string &record, int *line) {
    const std::vector<std::string> lines = split_lines(draft);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == record + "\r" || lines[i] == record) {
            *line = static_cast<int>(i + 1);
            return lines[i];
        }
    }
    *line = 0;
    return std::string();
}

class LiveTexts : public HeldGameTest {
  protected:
    static void SetUpTestSuite() { hold("texts\\Veltane.exe", texts_layout(), kTextsAt); }

    // The game's memory must also be as laid out before each run.
    ChildRun run(const std::wstring &args) {
        EXPECT_EQ(game_->memory(texts_layout()), laid_out(texts_layout()))
            << "the game's memory was not as laid out before the run";
        return run_held(args, texts_layout());
    }

    static uintptr_t base(size_t region) { return game_->bases[region]; }
};

// The element text stands three times: behind a quote in R0 (the walk gives
// R0 up), bare in R1 (taken) and in R2 (beyond). "はい" twice in R1.
TEST_F(LiveTexts, FindListsEveryPlaceAndTheOneLexmendTakes) {
    const ChildRun r =
        run(L"--find " + kElementW + L" --find=" + wide_sjis("はい") + L" --format json");
    EXPECT_EQ(r.exit_code, 0u) << r.log;
    std::vector<std::string> element, yes;
    std::map<std::string, std::string> summary;
    for (const std::string &line : json_lines(r.log)) {
        const std::string text = json_text(line, "find");
        if (!json_value(line, "places").empty()) {
            summary[text] = line;
        } else {
            (text == robot_utf8(kElement) ? element : yes).push_back(line);
        }
    }
    struct Expected {
        uintptr_t address;
        const char *walk, *quoted;
    };
    const Expected places[] = {
        {base(0) + 100, "passed-over-quoted", "true"},
        {base(1) + 128, "taken", "false"},
        {base(2), "beyond-taken", "false"},
    };
    ASSERT_EQ(element.size(), 3u) << r.log;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(json_text(element[i], "address"), address_text(places[i].address));
        EXPECT_EQ(json_text(element[i], "walk"), places[i].walk);
        EXPECT_EQ(json_value(element[i], "quoted"), places[i].quoted);
        EXPECT_EQ(json_text(element[i], "protection"), "read-write");
    }
    EXPECT_EQ(json_value(element[0], "offset"), "100");
    EXPECT_EQ(json_value(element[0], "size"), "4096");
    EXPECT_EQ(json_value(element[1], "size"), "8192");
    EXPECT_EQ(json_text(summary[robot_utf8(kElement)], "taken"), address_text(base(1) + 128));

    // Wherever else the game's own memory holds "はい", the two placed are listed.
    std::set<std::string> listed;
    for (const std::string &line : yes) {
        listed.insert(json_text(line, "address"));
    }
    EXPECT_EQ(listed.count(address_text(base(1) + 256)), 1u) << r.log;
    EXPECT_EQ(listed.count(address_text(base(1) + 400)), 1u) << r.log;
}

TEST_F(LiveTexts, FindInTextForPeople) {
    const ChildRun r = run(L"--find " + kElementW);
    EXPECT_EQ(r.exit_code, 0u) << r.log;
    EXPECT_NE(r.log.find("3 places in the game's readable memory; lexmend's walk takes the one "
                         "at " +
                         address_text(base(1) + 128)),
              std::string::npos)
        << r.log;
    EXPECT_NE(r.log.find(address_text(base(0) + 100) + "  +0x64 in the region at " +
                         address_text(base(0)) +
                         " (4096 bytes), read-write, behind a double quote: passed over"),
              std::string::npos)
        << r.log;
}

TEST_F(LiveTexts, FindRefusesACharacterShiftJisLacks) {
    const ChildRun r = run(L"--find \u00e9t\u00e9");
    EXPECT_EQ(r.exit_code, 3u) << r.log;
    EXPECT_NE(r.log.find("--find: \"\xC3\xA9t\xC3\xA9\" cannot be looked for in the game: "
                         "Shift-JIS, the game's encoding, lacks U+00E9"),
              std::string::npos)
        << r.log;
    const ChildRun none = run(L"--find " + wide_sjis("ない言葉"));
    EXPECT_EQ(none.exit_code, 1u) << none.log;
    EXPECT_NE(none.log.find("nowhere in the game's readable memory"), std::string::npos);
}

// Exactly the placed texts of R1 with their offsets and room; the ASCII run
// only with --ascii; the run at the region's end with no zero never.
TEST_F(LiveTexts, TextsListsThePlacedTextsWithTheirRoom) {
    for (const bool ascii : {false, true}) {
        SCOPED_TRACE(ascii ? "--ascii" : "");
        const ChildRun r = run(L"--texts --element " + kElementW + (ascii ? L" --ascii" : L"") +
                               L" --format json");
        EXPECT_EQ(r.exit_code, 0u) << r.log;
        std::vector<Placed> want = kTexts;
        if (ascii) {
            want.insert(want.begin() + 5, kAscii);
        }
        const std::vector<std::string> lines = json_lines(r.log);
        ASSERT_EQ(lines.size(), want.size() + 1) << r.log;
        EXPECT_EQ(json_text(lines[0], "region"), address_text(base(1)));
        EXPECT_EQ(json_value(lines[0], "element_offset"), "128");
        for (size_t i = 0; i < want.size(); ++i) {
            const std::string &line = lines[i + 1];
            SCOPED_TRACE(line);
            EXPECT_EQ(json_value(line, "offset"), std::to_string(want[i].offset));
            EXPECT_EQ(json_text(line, "text"), robot_utf8(want[i].text));
            EXPECT_EQ(json_value(line, "room"), std::to_string(want[i].room));
            EXPECT_EQ(json_text(line, "place"), want[i].offset < 128    ? "before"
                                                : want[i].offset == 128 ? "element"
                                                                        : "after");
        }
    }
}

// With the script's blocks: which record writes each text, which misses one
// the search has passed, which names a text but writes at its first place,
// and which text no record names.
TEST_F(LiveTexts, TextsFollowTheScriptsRecords) {
    const std::string folder = robot_make_temp_dir("textsscript");
    robot_write_file(folder + "\\lexmend.dat", "!SJIS = " + kElement +
                                                   "\r\n"                 // 1
                                                   "いいえ = No\r\n"      // 2
                                                   "はじめから = New\r\n" // 3: before line 2's hit
                                                   "はい = Yes\r\n");     // 4: the first はい
    const ChildRun r =
        run(L"--texts --format json --script " + wide_ascii(folder + "\\lexmend.dat"));
    EXPECT_EQ(r.exit_code, 0u) << r.log;
    std::map<std::string, std::string> record; // offset: the record's line and what it does
    for (const std::string &line : json_lines(r.log)) {
        if (!json_value(line, "offset").empty()) {
            record[json_value(line, "offset")] = json_value(line, "record");
        }
    }
    EXPECT_EQ(record["500"], "{\"line\":2,\"does\":\"written\"}");
    EXPECT_EQ(record["48"], "{\"line\":3,\"does\":\"missed\"}");
    EXPECT_EQ(record["256"], "{\"line\":4,\"does\":\"written\"}");
    EXPECT_EQ(record["400"], "{\"line\":4,\"does\":\"written-elsewhere\"}"); // at +0x100
    EXPECT_EQ(record["192"], "null");
    robot_remove_tree(folder);
}

// The draft: one record per text in search order, each under its room; it is
// never written over without --force; --live reads every record as written;
// one replacement one byte over its room is live-overwrite at that line and
// one that fits is live-write; lexmend run on it changes no byte.
TEST_F(LiveTexts, DraftRoundTrip) {
    const std::string folder = robot_make_temp_dir("textsdraft");
    const std::string path = folder + "\\lexmend.dat";
    const ChildRun r = run(L"--draft " + wide_ascii(path) + L" --element " + kElementW);
    EXPECT_EQ(r.exit_code, 0u) << r.log;
    // The two texts before the element text under a block of their own.
    EXPECT_NE(r.log.find("2 blocks, 8 records, 0 texts left as comments"), std::string::npos)
        << r.log;
    std::string draft;
    ASSERT_TRUE(robot_read_file(path, &draft));
    EXPECT_EQ(draft.find("!GAME = Veltane\r\n"), draft.find("!GAME"));
    EXPECT_NE(draft.find("\r\n!SJIS = ｾｰﾌﾞ\r\n"), std::string::npos) << draft;
    EXPECT_LT(draft.find("はじめから = はじめから"), draft.find("\r\n!SJIS = " + kElement + "\r\n"))
        << draft;
    for (const Placed &t : kTexts) {
        int line = 0;
        draft_line_of(draft, t.text + " = " + t.text, &line);
        EXPECT_GT(line, 0) << t.text;
    }
    EXPECT_NE(draft.find("# +0x1F4 room 7686 bytes: 7685 with the terminating zero, 3842 "
                         "two-byte characters; a zero byte before it; zeros up to +0x1FFA\r\n"
                         "いいえ = いいえ\r\n"),
              std::string::npos)
        << draft;
    for (const std::string &line : split_lines(draft)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "a line without CRLF: " << line;
    }

    const ChildRun again = run(L"--draft " + wide_ascii(path) + L" --element " + kElementW);
    EXPECT_EQ(again.exit_code, 3u) << again.log;
    EXPECT_NE(again.log.find(" is there already: give --force to write over it"),
              std::string::npos);
    std::string unchanged;
    robot_read_file(path, &unchanged);
    EXPECT_EQ(unchanged, draft);
    EXPECT_EQ(run(L"--draft " + wide_ascii(path) + L" --force --element " + kElementW).exit_code,
              0u);

    // --live on the draft: every record written, none missed, none before its element.
    const ChildRun check = run(L"--live --format json --script " + wide_ascii(path));
    size_t writes = 0, others = 0;
    for (const JsonFinding &f : json_findings(check.log)) {
        writes += f.rule == "live-write";
        others += f.rule == "live-missed" || f.rule == "live-missed-before" ||
                  f.rule == "live-overwrite" || f.rule == "live-same-place" ||
                  f.rule == "live-before-element";
    }
    EXPECT_EQ(writes, kTexts.size()) << check.log;
    EXPECT_EQ(others, 0u) << check.log;

    // つづきから has 64 bytes of room: 64 bytes of replacement overrun it by
    // its zero, 63 fit.
    int line = 0;
    const std::string record = draft_line_of(draft, "つづきから = つづきから", &line);
    ASSERT_GT(line, 0);
    for (const size_t length : {size_t{64}, size_t{63}}) {
        std::string edited = draft;
        edited.replace(edited.find(record), record.size(),
                       "つづきから = " + std::string(length, 'A') + "\r");
        robot_write_file(folder + "\\edited.dat", edited);
        const ChildRun c =
            run(L"--live --format json --script " + wide_ascii(folder + "\\edited.dat"));
        const char *rule = length == 64 ? "live-overwrite" : "live-write";
        size_t at_line = 0, overwrites = 0;
        for (const JsonFinding &f : json_findings(c.log)) {
            at_line += f.line == line && f.rule == rule;
            overwrites += f.rule == "live-overwrite";
        }
        EXPECT_EQ(at_line, 1u) << rule << "\n" << c.log;
        EXPECT_EQ(overwrites, length == 64 ? 1u : 0u) << c.log;
    }

    // lexmend itself, started by a game holding the same layout, on the draft.
    const GameSteps steps = run_game_children(copies_->make("texts2\\Veltane.exe"), texts_layout(),
                                              draft, {{lexmend_path(), ""}}, kTextsAt);
    ASSERT_TRUE(steps.reported);
    ASSERT_EQ(steps.children.size(), 1u);
    EXPECT_TRUE(steps.children[0].exited);
    EXPECT_EQ(steps.children[0].exit_code, 0u);
    EXPECT_TRUE(steps.children[0].boxes.empty());
    EXPECT_TRUE(steps.children[0].regions == laid_out(texts_layout()))
        << "lexmend changed the game's memory";
    robot_remove_tree(folder);
}

} // namespace
