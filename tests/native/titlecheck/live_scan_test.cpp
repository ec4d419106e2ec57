// The text finder, the room arithmetic and the draft, on small regions, and
// the draft read back by lexmend's own reader.
#include "checker/live/live_draft.h"
#include "checker/live/live_scan.h"
#include "checker/live/live_words.h"
#include "checker/script/script_recorder.h"
#include "patcher/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Found {
    uint32_t offset, length, chars, room;
    bool operator==(const Found &o) const {
        return offset == o.offset && length == o.length && chars == o.chars && room == o.room;
    }
};

void PrintTo(const Found &f, std::ostream *os) {
    *os << "{" << f.offset << ", " << f.length << ", " << f.chars << ", " << f.room << "}";
}

std::vector<Found> scan(const std::string &region, bool ascii = false) {
    std::vector<Found> out;
    for (const LiveText &t : live_scan_texts(reinterpret_cast<const uint8_t *>(region.data()),
                                             static_cast<uint32_t>(region.size()), ascii))
        out.push_back(Found{t.offset, t.length, t.chars, t.room});
    return out;
}

std::string bytes(const char *text, size_t n) {
    return std::string(text, n);
}

} // namespace

TEST(LiveScan, TheRuleOfWhatIsAText) {
    struct Case {
        const char *what;
        std::string region;
        std::vector<Found> plain, with_ascii;
    };
    const Case cases[] = {
        {"two-byte text with zeros after it",
         bytes("\0\0はい\0\0\0X", 10),
         {{2, 4, 2, 7}},
         {{2, 4, 2, 7}}},
        {"one character is too short", bytes("は\0あい\0", 8), {{3, 4, 2, 5}}, {{3, 4, 2, 5}}},
        {"half-width katakana count as not ASCII",
         bytes("\xB1\xB2\0", 3),
         {{0, 2, 2, 3}},
         {{0, 2, 2, 3}}},
        {"ASCII alone only with --ascii", bytes("OK\0Save\0", 8), {}, {{0, 2, 2, 3}, {3, 4, 4, 5}}},
        {"mixed ASCII and Shift-JIS is one text",
         bytes("OKボタン\0", 9),
         {{0, 8, 5, 9}},
         {{0, 8, 5, 9}}},
        {"no zero after the last run: no text", bytes("\0あいう", 7), {}, {}},
        {"a control byte ends a run", bytes("あ\nいう\0", 8), {{3, 4, 2, 5}}, {{3, 4, 2, 5}}},
        {"a lead byte without a valid second byte",
         bytes("あい\x82\0うえ\0", 11),
         {{6, 4, 2, 5}},
         {{6, 4, 2, 5}}},
        {"the run after a broken lead byte starts behind it",
         bytes("\x82\x20あい\0", 7),
         {{1, 5, 3, 6}},
         {{1, 5, 3, 6}}},
        {"lead byte at the region's end", bytes("あい\0\x82", 6), {{0, 4, 2, 5}}, {{0, 4, 2, 5}}},
        {"0x80, 0xA0 and 0xFD-0xFF start nothing",
         bytes("\x80\xA0\xFDあい\0", 8),
         {{3, 4, 2, 5}},
         {{3, 4, 2, 5}}},
        {"zeros up to the region's end are room",
         bytes("あい\0\0\0\0\0\0\0\0\0\0\0", 15),
         {{0, 4, 2, 15}},
         {{0, 4, 2, 15}}},
        {"a second byte 0x5C stays in its character",
         bytes("\x83\x5C\x83\x5C\0", 5),
         {{0, 4, 2, 5}},
         {{0, 4, 2, 5}}},
        {"empty region", std::string(), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan(c.region), c.plain);
        EXPECT_EQ(scan(c.region, true), c.with_ascii);
    }
}

// The zero skip goes eight bytes at a time: every alignment of a text after
// a long run of zeros, and zeros that end at every distance from the end.
TEST(LiveScan, ZeroRunsAtEveryAlignment) {
    for (size_t lead = 0; lead < 20; ++lead) {
        for (size_t tail = 1; tail < 20; ++tail) {
            const std::string region = std::string(lead, '\0') + "あい" + std::string(tail, '\0');
            SCOPED_TRACE(std::to_string(lead) + "/" + std::to_string(tail));
            const std::vector<Found> want = {
                {static_cast<uint32_t>(lead), 4, 2, static_cast<uint32_t>(4 + tail)}};
            EXPECT_EQ(scan(region), want);
        }
    }
}

TEST(LiveScan, RoomInWords) {
    EXPECT_EQ(live_room_words(18), "room 18 bytes: 17 with the terminating zero, 8 two-byte "
                                   "characters");
    EXPECT_EQ(live_room_words(3), "room 3 bytes: 2 with the terminating zero, 1 two-byte "
                                  "character");
}

TEST(LiveDraft, KeysTheReaderCannotReadBack) {
    EXPECT_EQ(live_draft_unkeyable("はい"), "");
    EXPECT_EQ(live_draft_unkeyable("OK ボタン"), "holds a blank, which ends a key");
    EXPECT_EQ(live_draft_unkeyable("#はい"), "starts with #, which makes a comment");
    EXPECT_EQ(live_draft_unkeyable("!はい"), "starts with !, which makes a block line");
    // "key = key" and its line feed must fit one piece of the reader's line.
    EXPECT_EQ(live_draft_unkeyable(std::string(117, 'a')), "");
    EXPECT_EQ(live_draft_unkeyable(std::string(118, 'a')), "too long for a line of the script");
}

// A region with a text twice, a text inside a longer one and a text the
// reader cannot take as a key: the draft, read by lexmend's reader against
// the region, writes each record at its own text and changes no byte.
TEST(LiveDraft, LexmendsReaderWritesEveryTextOverItself) {
    const std::string region =
        bytes("\0メニュー\0\0\0はい\0いいえ\0\0はい\0A B\xB1\0ニュー\0\0\0", 44);
    const uint8_t *data = reinterpret_cast<const uint8_t *>(region.data());
    const uint32_t size = static_cast<uint32_t>(region.size());
    // Offset, length, characters, room: the draft is made from these, stated
    // here so that the draft is not checked against the scanner's own word.
    const std::vector<LiveText> texts = {
        {1, 8, 4, 11}, {12, 4, 2, 5}, {17, 6, 3, 8}, {25, 4, 2, 5}, {30, 4, 4, 5}, {35, 6, 3, 9},
    };
    EXPECT_EQ(scan(region), (std::vector<Found>{{1, 8, 4, 11},
                                                {12, 4, 2, 5},
                                                {17, 6, 3, 8},
                                                {25, 4, 2, 5},
                                                {30, 4, 4, 5},
                                                {35, 6, 3, 9}}));

    const LiveDraftBlock block = live_draft_block("メニュー", data, size, texts);
    EXPECT_EQ(block.records, 5u);
    EXPECT_EQ(block.left, 1u);
    EXPECT_NE(block.text.find("# +0x1 room 11 bytes: 10 with the terminating zero, 5 two-byte "
                              "characters\r\nメニュー = メニュー\r\n"),
              std::string::npos)
        << block.text;
    EXPECT_NE(block.text.find("left out: holds a blank, which ends a key: A B"), std::string::npos);
    const std::string draft = live_draft_head("テスト") + block.text;
    EXPECT_EQ(draft.find('\n', 0), draft.find("\r\n", 0) + 1);
    EXPECT_NE(draft.find("\r\n!GAME = テスト\r\n"), std::string::npos) << draft;

    FILE *file = fmemopen(const_cast<char *>(draft.data()), draft.size(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t after_element = draft.find("\r\n", draft.find("!SJIS")) + 2;
    struct Source {
        long offset;
        const std::string *region;
        static void hand(long offset, std::string *element, void *context) {
            const Source &s = *static_cast<const Source *>(context);
            if (offset == s.offset)
                *element = *s.region;
        }
    } source{static_cast<long>(after_element), &region};
    RecorderHooks hooks;
    hooks.block_source = Source::hand;
    hooks.block_context = &source;
    EXPECT_EQ(recorder_run_with(hooks, file, reinterpret_cast<GameProcess>(1), false), 0);
    fclose(file);
    std::string after = region;
    std::vector<uint32_t> places;
    for (const ScriptEvent &e : g_recorder.events) {
        if (e.kind != EVENT_WRITE)
            continue;
        const uint32_t at = static_cast<uint32_t>(e.address - kRecorderBase);
        places.push_back(at);
        after.replace(at, e.text.size() + 1, e.text + '\0');
    }
    g_recorder.events.clear();
    // Every text but "A B\xB1" at 30: the blank ends the key.
    EXPECT_EQ(places, (std::vector<uint32_t>{1, 12, 17, 25, 35}));
    EXPECT_EQ(after, region);
    // The reader names the game from the draft's !GAME line.
    EXPECT_STREQ(game_display_name, "テスト");
}

// A text that lexmend's search, going on from the hit before it, meets first
// at another place stays a comment: a record would write there. "メニ" is
// the start of "メニュー", the hit before it, where the search goes on from.
TEST(LiveDraft, ATextTheSearchMeetsFirstElsewhereIsLeftOut) {
    struct Case {
        std::string region;
        std::vector<LiveText> texts;
        std::string comment;
    };
    const Case cases[] = {
        {bytes("メニュー\0ニュー\0", 16),
         {{0, 8, 4, 9}, {9, 6, 3, 7}},
         "# +0x9 left out: the search meets it first at +0x2: ニュー"},
        {bytes("メニュー\0メニ\0", 14),
         {{0, 8, 4, 9}, {9, 4, 2, 5}},
         "# +0x9 left out: the search meets it first at +0x0: メニ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.comment);
        const uint8_t *data = reinterpret_cast<const uint8_t *>(c.region.data());
        const uint32_t size = static_cast<uint32_t>(c.region.size());
        const LiveDraftBlock block = live_draft_block("メニュー", data, size, c.texts);
        EXPECT_EQ(block.records, 1u);
        EXPECT_EQ(block.left, 1u);
        EXPECT_NE(block.text.find(c.comment), std::string::npos) << block.text;
    }
}

// The element's own line must be read back whole, or the block names another element.
TEST(LiveDraft, AnElementThatCannotStandOnALineGetsNoBlock) {
    const std::string region = bytes("あい\0", 5);
    const uint8_t *data = reinterpret_cast<const uint8_t *>(region.data());
    const std::vector<LiveText> texts = {{0, 4, 2, 5}};
    struct Case {
        std::string element;
        bool block;
    };
    const Case cases[] = {
        {std::string(230, 'a'), true}, // "!SJIS = " and 230 bytes and the line feed: 239
        {std::string(231, 'a'), false},
        {"a\nb", false},
        {bytes("a\0b", 3), false},
        {"  ", false}, // the reader passes over blanks before a value: no element
        {" a", false}, // read as "a"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.size());
        const LiveDraftBlock block = live_draft_block(c.element, data, 5, texts);
        EXPECT_EQ(block.records, c.block ? 1u : 0u);
        EXPECT_EQ(block.text.find("!SJIS") != std::string::npos, c.block) << block.text;
    }
}
