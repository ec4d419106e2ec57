// The live check's writes held against the texts' bounds and against the
// game after every write, over a simulated 32-bit game: a write that fits
// only over a pointer-shaped word is an error naming it, the room of a
// bounded text is the bounds' room, and a shorter replacement's tail is
// named with the blanks that cover it.
#include "checker/host/host.h"
#include "checker/live/live_findings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uintptr_t kBase = 0x10000000;
constexpr uint32_t kSize = 0x4000;

struct Game {
    std::vector<uint8_t> bytes;
};

void game_walk(void *source, LiveRegionWatch watch, void *context) {
    const Game &g = *static_cast<const Game *>(source);
    watch(context, LiveRegion{kBase, kSize, kSize, g.bytes.data(), "read-write"});
}

bool game_running(void *) {
    return true;
}

bool game_is_address(void *, uint64_t value) {
    return value >= kBase && value < kBase + kSize;
}

void put(Game *g, uint32_t at, const std::string &bytes) {
    memcpy(g->bytes.data() + at, bytes.data(), bytes.size());
}

// MENU, the element; B0 2D 00 10 at +0x20, the address 0x10002DB0 that reads
// "ｰ-" and its zero; 設定 at +0x40 with zeros up to the address 0x10000000
// at +0x48, whose first three bytes are zeros too; メインメニュー at +0x80;
// 音量設定 at +0xC0 followed at once by the address 0x10000068, which reads "h".
Game layout() {
    Game g{std::vector<uint8_t>(kSize, 0)};
    put(&g, 0x00, "MENU");
    put(&g, 0x20, std::string("\xB0\x2D\x00\x10", 4));
    put(&g, 0x40, "設定");
    put(&g, 0x48, std::string("\x00\x00\x00\x10", 4));
    put(&g, 0x80, "メインメニュー");
    put(&g, 0xC0, "音量設定");
    put(&g, 0xC8, std::string("\x68\x00\x00\x10", 4));
    return g;
}

struct Case {
    const char *name;
    std::string record; // Shift-JIS, the block's one record
    Rule rule;          // a finding of the record that must be there
    const char *words;  // in its message
    std::vector<Rule> absent;
};

Findings check(const Game &game, const std::string &record) {
    const std::string path = testing::TempDir() + "titlecheck_live_over_data.dat";
    FILE *file = fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    const std::string text = "!SJIS = MENU\r\n" + record + "\r\n!END\r\n";
    if (file) {
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    const LiveSource source{game_walk, game_running, game_is_address, const_cast<Game *>(&game)};
    Findings findings;
    std::string error;
    EXPECT_TRUE(live_findings(source, 4, path, "lexmend.dat", &findings, &error)) << error;
    std::remove(path.c_str());
    return findings;
}

const Finding *find(const Findings &findings, Rule rule) {
    for (const Finding &f : findings)
        if (f.rule == rule && f.line == 2)
            return &f;
    return nullptr;
}

} // namespace

TEST(LiveOverData, WritesHeldAgainstTheBoundsAndTheGameAfter) {
    const Game game = layout();
    const Case cases[] = {
        {"fits in the zeros of a pointer-shaped word",
         "\xB0\x2D = N",
         RULE_LIVE_OVER_DATA,
         "covers the game's data, not text: the 4 bytes at 0x10000020 (+0x20) read as the "
         "address 0x10002DB0 in the game's memory",
         {}},
        {"a write that stays inside that word's zero",
         "\xB0\x2D = ",
         RULE_LIVE_OVER_DATA,
         "the 4 bytes at 0x10000020 (+0x20) read as the address 0x10002DB0",
         {}},
        {"the zeros' room would run into an address",
         "設定 = Settings",
         RULE_LIVE_OVERWRITE,
         "the text and the 4 zero bytes after it hold 8, the replacement with its zero takes 9",
         {RULE_LIVE_WRITE, RULE_LIVE_OVER_DATA}},
        {"the bounds' room, filled",
         "設定 = Setting",
         RULE_LIVE_WRITE,
         "it fits: the text and the 4 zero bytes after it hold 8",
         {RULE_LIVE_OVERWRITE, RULE_LIVE_OVER_DATA}},
        {"a shorter replacement leaves a tail",
         "メインメニュー = Main Menu",
         RULE_LIVE_TAIL,
         "at 0x1000008A, the rest of the old text",
         {RULE_LIVE_TAIL_COVERED}},
        {"the tail's fix: blanks up to the old length",
         "メインメニュー = Main Menu     ",
         RULE_LIVE_TAIL_COVERED,
         "the value's 5 trailing blanks cover the rest of the old text",
         {RULE_LIVE_TAIL}},
        {"a replacement of the old length leaves nothing",
         "メインメニュー = Main Menu ABCD",
         RULE_LIVE_WRITE,
         "it fits",
         {RULE_LIVE_TAIL, RULE_LIVE_TAIL_COVERED}},
        {"one byte shorter: its zero meets the old one",
         "メインメニュー = Main Menu XYZ",
         RULE_LIVE_WRITE,
         "it fits",
         {RULE_LIVE_TAIL, RULE_LIVE_TAIL_COVERED}},
        {"a field followed at once by a pointer: the rest is the field's own",
         "音量設定 = Vol",
         RULE_LIVE_TAIL,
         "pad the value with 5 trailing blanks to 8 bytes",
         {}},
        {"the pointer after a field is no rest of it",
         "音量設定 = Volume!",
         RULE_LIVE_WRITE,
         "it fits",
         {RULE_LIVE_TAIL, RULE_LIVE_TAIL_COVERED, RULE_LIVE_OVER_DATA}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Findings findings = check(game, c.record);
        const Finding *f = find(findings, c.rule);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->message.find(c.words), std::string::npos) << f->message;
        for (Rule rule : c.absent)
            EXPECT_EQ(find(findings, rule), nullptr) << find(findings, rule)->message;
    }
}

TEST(LiveOverData, TheTailsFieldsAndTheFix) {
    const Findings findings = check(layout(), "メインメニュー = Main Menu");
    const Finding *f = find(findings, RULE_LIVE_TAIL);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->message.find("pad the value with 5 trailing blanks to 14 bytes"),
              std::string::npos)
        << f->message;
    std::string tail;
    uint64_t address = 0, pad = 0;
    for (const FindingField &field : f->fields) {
        if (field.name == "tail")
            tail = field.text;
        if (field.name == "tailAddress")
            address = field.number;
        if (field.name == "padTo")
            pad = field.number;
    }
    EXPECT_EQ(tail, host_to_utf8("ュー"));
    EXPECT_EQ(address, kBase + 0x8A);
    EXPECT_EQ(pad, 14u);
    // At the value, where the fix is made: column of "Main Menu".
    EXPECT_EQ(f->column, 11);
}
