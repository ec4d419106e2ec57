// titlecheck --live on writes that damage the game's texts: what the player
// reads after every write, the findings for each kind of damage, the bytes
// a write runs over, missed texts found elsewhere or nowhere; then lexmend on
// the same game, whose memory must read as the check said.
#include <gtest/gtest.h>

#include "tests/e2e/live/live_fixture.h"
#include "tests/e2e/live/live_harness.h"

#include <cstdlib>
#include <map>
#include <set>

namespace {

const std::string kTitle = "タイトル画面";
const std::string kOptions = "オプション";
const std::string kConfig = "設定画面";
const std::string kSave = "保存メニュー";
const std::string kVolume = "音量設定";

// 画面モード: the key below starts on the second byte of 画.
const std::string kScreenMode = "画面モード";
const std::string kSplitKey = std::string("\xE6\x96\xCA", 3); // 面's second byte on: a kanji and ﾊ

// R0: a field followed by the next text; R1: the element behind another menu,
// a text holding a key that splits a character and one that ends in a key;
// R2: a field that two blocks write; R3: a field followed by the game's data
// (a pointer to R0, placed by the game); R4, R5: a missed text that stands in
// R5 and one that stands nowhere.
std::vector<RegionSpec> damage_regions() {
    return {
        {1, {{16, kTitle}, {64, "はじめから"}, {96, "つづきから"}}},
        {1, {{16, "戻る"}, {48, kOptions}, {80, kScreenMode}, {112, "つづきから"}}},
        {1, {{16, kConfig}, {64, "はじめから"}}},
        {1, {{16, kSave}, {64, "はい"}, {80, std::string("\x01\x00", 2)}}},
        {1, {{16, kVolume}, {64, "音量"}}},
        {1, {{16, "ボイス"}}},
    };
}
// The pointer to R0 at R3's offset 72, right after はい's room.
const size_t kPointerOffset = 72;
const char kPointer[] = "address 3 72 0\n";

// 38 bytes and a zero over はじめから's 32: the write ends on the first byte of か.
const std::string kLong = "Start a brand new adventure from here!";

// Line numbers matter: the expectations below name them.
const std::string kDamageScript = "!SJIS = " + kTitle +
                                  "\n" // 1
                                  "はじめから = " +
                                  kLong +
                                  "\n"                   // 2: into つづきから
                                  "つづきから = Go on\n" // 3: into line 2's
                                  "!SJIS = " +
                                  kOptions +
                                  "\n"            // 4
                                  "戻る = Back\n" // 5: before the element
                                  + kSplitKey +
                                  " = Mode\n"     // 6: a split character
                                  "から = from\n" // 7: part of つづきから
                                  "!SJIS = " +
                                  kConfig +
                                  "\n"                              // 8
                                  "はじめから = Start a new game\n" // 9
                                  "!SJIS = " +
                                  kConfig +
                                  "\n"            // 10
                                  "new = fresh\n" // 11: inside line 9's
                                  "!SJIS = " +
                                  kSave +
                                  "\n"                    // 12
                                  "はい = Yes, save it\n" // 13: over the pointer
                                  "!SJIS = " +
                                  kVolume +
                                  "\n"                       // 14
                                  "ボイス = Voice\n"         // 15: in R5 only
                                  "存在しない文字 = None\n"; // 16: nowhere

const JsonFinding *finding(const std::vector<JsonFinding> &findings, int line,
                           const std::string &rule) {
    for (const JsonFinding &f : findings) {
        if (f.line == line && f.rule == rule) {
            return &f;
        }
    }
    return nullptr;
}

// The text at address in the game's regions as lexmend left them, up to its
// zero, as UTF-8.
bool text_at(const GameSteps &game, const std::vector<std::string> &regions, uint64_t address,
             std::string *text) {
    for (size_t i = 0; i < game.bases.size(); ++i) {
        if (address >= game.bases[i] && address < game.bases[i] + regions[i].size()) {
            const size_t at = static_cast<size_t>(address - game.bases[i]);
            const size_t zero = regions[i].find('\0', at);
            *text = robot_utf8(regions[i].substr(at, zero - at));
            return true;
        }
    }
    return false;
}

class LiveDamage : public LiveGameTest {};

// Each kind of damage against one game, read only; then lexmend, whose
// result must read as the check said for every text a write changes.
TEST_F(LiveDamage, EveryDamageAndTheTextsAfterLexmend) {
    const std::vector<RegionSpec> layout = damage_regions();
    const std::string check_args = "--live --pid %pid% \"%work%\" --format ";
    const GameSteps game =
        run_game_children(copies_->make("damage\\Veltane.exe"), layout, kDamageScript,
                          {{titlecheck_path(), check_args + "json"},
                           {titlecheck_path(), check_args + "sarif"},
                           {lexmend_path(), ""}},
                          kPointer);
    ASSERT_TRUE(game.reported);
    ASSERT_EQ(game.children.size(), 3u);
    ASSERT_EQ(game.bases.size(), layout.size());
    const ChildRun &check = game.children[0];
    const ChildRun &patch = game.children[2];
    ASSERT_TRUE(check.exited) << check.log;
    EXPECT_EQ(check.exit_code, 2u) << check.log;

    std::vector<std::string> before = laid_out(layout);
    const uintptr_t r0 = game.bases[0];
    before[3].replace(kPointerOffset, sizeof r0, reinterpret_cast<const char *>(&r0), sizeof r0);
    EXPECT_TRUE(check.regions == before) << "the check changed the game's memory";
    EXPECT_TRUE(game.children[1].regions == before) << "the check changed the game's memory";

    const std::vector<JsonFinding> found = json_findings(check.log);
    const auto &b = game.bases;
    expect_findings(
        found,
        {
            {2, "live-overwrite",
             "it overwrites 7 bytes after them: 82 C2 82 C3 82 AB 82 (\"" + robot_utf8("つづき") +
                 "\" and the first byte of \"" + robot_utf8("か") +
                 "\", a two-byte character the write cuts in half), text of the game"},
            // Line 3's write, made later into line 2's replacement, decides how both read.
            {2, "live-overwrite",
             "the text at " + address_text(b[0] + 64) + ", \"" + robot_utf8("はじめから") +
                 "\", reads \"Start a brand new adventure fromGo on\" after every write"},
            {2, "live-overwrite",
             "it runs into the text at " + address_text(b[0] + 96) + ", \"" +
                 robot_utf8("つづきから") + "\", reads \"Go on\" after every write"},
            {3, "live-in-replacement",
             "lands inside \"" + kLong + "\", the replacement that line 2 writes at " +
                 address_text(b[0] + 64)},
            {5, "live-before-element",
             "the hit at " + address_text(b[1] + 16) +
                 " (+0x10) lies before the element text (+0x30)"},
            {6, "live-split-character",
             "the hit at " + address_text(b[1] + 81) +
                 " starts on the second byte of a two-byte character, which begins at " +
                 address_text(b[1] + 80)},
            {7, "live-inside-text",
             "is only a part of a longer text, found at " + address_text(b[1] + 118)},
            {7, "live-write",
             "the text at " + address_text(b[1] + 112) + ", \"" + robot_utf8("つづきから") +
                 "\", reads \"" + robot_utf8("つづき") + "from\" after every write of the script"},
            {11, "live-in-replacement",
             "lands inside \"Start a new game\", the replacement that line 9 writes at " +
                 address_text(b[2] + 64)},
            {11, "live-overwrite", "reads \"Start a fresh\" after every write of the script"},
            {13, "live-overwrite",
             "not text but the game's data (the " + std::to_string(sizeof(void *)) + " bytes at " +
                 address_text(b[3] + kPointerOffset) + " read as the address " + address_text(r0) +
                 " in the game's memory): overwriting it may crash the game"},
            {15, "live-missed",
             "but stands elsewhere in the game: first in the region at " + address_text(b[5]) +
                 " (4096 bytes) at +0x10; a block of its own, with an element from that region, "
                 "would reach it"},
            {16, "live-missed", "nor anywhere else in the game's memory now"},
        },
        check.log);
    // Each damage is said where it is and nowhere else.
    const std::map<std::string, std::set<int>> damage = {
        {"live-before-element", {5}},
        {"live-split-character", {6}},
        {"live-inside-text", {3, 7, 11}},
        {"live-in-replacement", {3, 11}},
    };
    for (const auto &d : damage) {
        std::set<int> lines;
        for (const JsonFinding &f : found) {
            if (f.rule == d.first) {
                lines.insert(f.line);
            }
        }
        EXPECT_EQ(lines, d.second) << d.first << "\n" << check.log;
    }
    // The game's data is named so, and no runs of it are listed as texts.
    const JsonFinding *over_data = finding(found, 13, "live-overwrite");
    ASSERT_NE(over_data, nullptr) << check.log;
    EXPECT_EQ(json_text(over_data->json, "overwrites"), "data") << over_data->json;
    EXPECT_TRUE(json_texts(over_data->json, "nextTextsAt").empty()) << over_data->json;

    // The fields of the overrun of line 2.
    const JsonFinding *over = finding(found, 2, "live-overwrite");
    ASSERT_NE(over, nullptr);
    uint64_t n = 0;
    EXPECT_TRUE(json_number(over->json, "address", &n) && n == b[0] + 64) << over->json;
    EXPECT_TRUE(json_number(over->json, "regionBase", &n) && n == b[0]) << over->json;
    EXPECT_TRUE(json_number(over->json, "regionSize", &n) && n == kPage) << over->json;
    EXPECT_TRUE(json_number(over->json, "offset", &n) && n == 64) << over->json;
    EXPECT_TRUE(json_number(over->json, "room", &n) && n == 32) << over->json;
    EXPECT_TRUE(json_number(over->json, "needed", &n) && n == 39) << over->json;
    EXPECT_TRUE(json_number(over->json, "over", &n) && n == 7) << over->json;
    EXPECT_EQ(json_text(over->json, "textAfter"), "Start a brand new adventure fromGo on")
        << over->json;
    EXPECT_EQ(json_texts(over->json, "nextTextsAt"),
              std::vector<std::string>{address_text(b[0] + 96)});

    // lexmend, on the same game: every text the check said a write changes
    // reads as it said.
    ASSERT_TRUE(patch.exited);
    EXPECT_EQ(patch.exit_code, 0u);
    EXPECT_TRUE(patch.boxes.empty());
    int compared = 0;
    for (const JsonFinding &f : found) {
        uint64_t start = 0;
        if (!json_number(f.json, "textStart", &start)) {
            continue;
        }
        std::string now;
        ASSERT_TRUE(text_at(game, patch.regions, start, &now)) << f.json;
        EXPECT_EQ(now, json_text(f.json, "textAfter")) << f.json;
        const std::vector<std::string> at = json_texts(f.json, "nextTextsAt");
        const std::vector<std::string> after = json_texts(f.json, "nextTextsAfter");
        ASSERT_EQ(at.size(), after.size()) << f.json;
        for (size_t i = 0; i < at.size(); ++i) {
            ASSERT_TRUE(text_at(game, patch.regions, strtoull(at[i].c_str(), nullptr, 16), &now));
            EXPECT_EQ(now, after[i]) << f.json;
        }
        ++compared;
    }
    EXPECT_GE(compared, 8) << check.log; // the eight writes at least

    // The SARIF log carries the same fields, and is kept for the validator.
    const std::string sarif = sarif_log_of(game.children[1].log);
    EXPECT_TRUE(keep_sarif_log("damage", sarif));
    EXPECT_NE(sarif.find("\"properties\":{"), std::string::npos) << sarif;
    EXPECT_NE(sarif.find("\"textAfter\":\"Start a fresh\""), std::string::npos) << sarif;
}

} // namespace
