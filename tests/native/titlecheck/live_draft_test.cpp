// The draft on small regions whose texts are stated by hand (not by the
// finder), read back by lexmend's own reader: where each record writes, and
// what stays a comment.
#include "checker/live/live_draft.h"
#include "checker/live/live_draft_compose.h"
#include "checker/script/script_recorder.h"
#include "patcher/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string bytes(const char *text, size_t n) {
    return std::string(text, n);
}

// A text ended by zeros, after a zero.
LiveBoundedText zeroed(uint32_t offset, uint32_t length, uint32_t chars, uint32_t room) {
    return LiveBoundedText{offset, length, chars, room, LIVE_START_AFTER_ZERO, LIVE_END_ZEROS};
}

LiveDraftRegion region_of(const std::string &region, uint32_t element_at) {
    return LiveDraftRegion{reinterpret_cast<const uint8_t *>(region.data()),
                           static_cast<uint32_t>(region.size()), element_at, 4};
}

// The offsets lexmend's reader writes at when it runs draft with every
// block's element found in region; *after is the region once written.
std::vector<uint32_t> run_draft(const std::string &draft, const std::string &region,
                                std::string *after) {
    FILE *file = fmemopen(const_cast<char *>(draft.data()), draft.size(), "rb");
    EXPECT_NE(file, nullptr);
    if (!file)
        return {};
    struct Source {
        const std::string *region;
        static void hand(long, std::string *element, void *context) {
            *element = *static_cast<const Source *>(context)->region;
        }
    } source{&region};
    RecorderHooks hooks;
    hooks.block_source = Source::hand;
    hooks.block_context = &source;
    EXPECT_EQ(recorder_run_with(hooks, file, reinterpret_cast<GameProcess>(1), false), 0);
    fclose(file);
    *after = region;
    std::vector<uint32_t> places;
    for (const ScriptEvent &e : g_recorder.events) {
        if (e.kind != EVENT_WRITE)
            continue;
        const uint32_t at = static_cast<uint32_t>(e.address - kRecorderBase);
        places.push_back(at);
        after->replace(at, e.text.size() + 1, e.text + '\0');
    }
    g_recorder.events.clear();
    return places;
}

// A game of regions in address order, for the walk that looks for leads.
struct Walked {
    std::vector<std::pair<uintptr_t, std::string>> regions;
    static void walk(void *source, LiveRegionWatch watch, void *context) {
        for (const auto &r : static_cast<Walked *>(source)->regions) {
            const uint32_t size = static_cast<uint32_t>(r.second.size());
            watch(context, LiveRegion{r.first, size, size,
                                      reinterpret_cast<const uint8_t *>(r.second.data())});
        }
    }
    static bool running(void *) { return true; }
    static bool never(void *, uint64_t) { return false; }
    LiveSource source() { return LiveSource{walk, running, never, this}; }
};

} // namespace

TEST(LiveDraft, KeysTheReaderCannotReadBack) {
    EXPECT_EQ(live_draft_unkeyable("はい"), "");
    EXPECT_EQ(live_draft_unkeyable("OK ボタン"), "holds a blank, which ends a key");
    EXPECT_EQ(live_draft_unkeyable("#はい"), "starts with #, which makes a comment");
    EXPECT_EQ(live_draft_unkeyable("!はい"), "starts with !, which makes a block line");
    // "key = key" and its line feed must fit one piece of the reader's line.
    EXPECT_EQ(live_draft_unkeyable(std::string(117, 'a')), "");
    EXPECT_EQ(live_draft_unkeyable(std::string(118, 'a')), "too long for a line of the script");
}

// The !GAME line names the game only where the reader gives back the name
// as written; else a comment says why.
TEST(LiveDraft, TheGameLineReadsBackAsWritten) {
    struct Case {
        std::string name;
        bool named;
    };
    const Case cases[] = {
        {"テスト", true},
        {"Title  ", true},             // blanks after it are kept
        {std::string(230, 'a'), true}, // "!GAME = ", 230 bytes and the line feed: 239
        {std::string(231, 'a'), false},
        {" Title", false}, // read as "Title"
        {"a\nb", false},
        {bytes("a\0b", 3), false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string head = live_draft_head(c.name);
        EXPECT_EQ(head.find("\r\n!GAME = " + c.name + "\r\n") != std::string::npos, c.named)
            << head;
        EXPECT_EQ(head.find("# no !GAME line: the game's name ") != std::string::npos, !c.named)
            << head;
        if (!c.named)
            continue;
        const std::string draft = head + "\r\n!SJIS = あ\r\nあ = あ\r\n!END\r\n";
        std::string after;
        run_draft(draft, bytes("あ\0", 3), &after);
        EXPECT_EQ(std::string(game_display_name), c.name);
    }
}

// A region with a text twice, a text inside a longer one and a text the
// reader cannot take as a key: the draft, read by lexmend's reader against
// the region, writes each record at its own text and changes no byte.
TEST(LiveDraft, LexmendsReaderWritesEveryTextOverItself) {
    const std::string region =
        bytes("\0メニュー\0\0\0はい\0いいえ\0\0はい\0A B\xB1\0ニュー\0\0\0", 44);
    const std::vector<LiveBoundedText> texts = {
        zeroed(1, 8, 4, 11), zeroed(12, 4, 2, 5), zeroed(17, 6, 3, 8),
        zeroed(25, 4, 2, 5), zeroed(30, 4, 4, 5), zeroed(35, 6, 3, 9),
    };
    const LiveDraftBlock block = live_draft_block("メニュー", region_of(region, 1), texts);
    EXPECT_EQ(block.records, 5u);
    EXPECT_EQ(block.left, 1u);
    EXPECT_NE(block.text.find("# +0x1 room 11 bytes: 10 with the terminating zero, 5 two-byte "
                              "characters; a zero byte before it; zeros up to +0xC\r\n"
                              "メニュー = メニュー\r\n"),
              std::string::npos)
        << block.text;
    EXPECT_NE(block.text.find("left out: holds a blank, which ends a key: A B"), std::string::npos);
    const std::string draft = live_draft_head("テスト") + block.text;
    EXPECT_EQ(draft.find('\n', 0), draft.find("\r\n", 0) + 1);
    EXPECT_NE(draft.find("\r\n!GAME = テスト\r\n"), std::string::npos) << draft;

    std::string after;
    // Every text but "A B\xB1" at 30: the blank ends the key.
    EXPECT_EQ(run_draft(draft, region, &after), (std::vector<uint32_t>{1, 12, 17, 25, 35}));
    EXPECT_EQ(after, region);
    EXPECT_STREQ(game_display_name, "テスト");
}

// Texts that a record of the block must not write stay comments: one
// before the element text, and one with no zero after it, whose record waits, commented, for a
// shorter replacement. What the reader writes of the draft is the rest, in place.
TEST(LiveDraft, TextsARecordWouldDamageStayComments) {
    // "XXXX" stands for a pointer right after 音量 (its room is its own bytes).
    const std::string region = bytes("いいえ\0メニュー\0\0\0音量XXXXはい\0", 31);
    LiveBoundedText volume = zeroed(18, 4, 2, 4);
    volume.end = LIVE_END_DATA;
    const std::vector<LiveBoundedText> texts = {
        zeroed(0, 6, 3, 7),  // before the element text
        zeroed(7, 8, 4, 11), // the element text
        volume,              // no zero after it
        zeroed(26, 4, 2, 5), // a record
    };
    const LiveDraftBlock block = live_draft_block("メニュー", region_of(region, 7), texts);
    EXPECT_EQ(block.records, 2u);
    EXPECT_EQ(block.left, 2u);
    for (const std::string &part : {
             std::string("# +0x0 left out: before the element text at +0x7: いいえ\r\n#   a "
                         "record of this block would write there"),
             std::string("# +0x12 room 4 bytes: 3 with the terminating zero, 1 two-byte "
                         "character; a zero byte before it; a pointer follows at +0x16\r\n# no "
                         "zero after it"),
             std::string("\r\n#音量 = 音量\r\n"),
         })
        EXPECT_NE(block.text.find(part), std::string::npos) << part << "\n" << block.text;

    std::string after;
    EXPECT_EQ(run_draft(live_draft_head("テスト") + block.text, region, &after),
              (std::vector<uint32_t>{7, 26}));
    EXPECT_EQ(after, region);
}

// The text that can head a block of its own for the texts before the
// element text: lexmend's rule must accept the region for it, and its first
// place there must be its own.
TEST(LiveDraft, TheLeadOfTheTextsBeforeTheElement) {
    struct Case {
        const char *name;
        std::string region;
        std::vector<LiveBoundedText> texts;
        uint32_t element_at;
        size_t lead;
    };
    const Case cases[] = {
        {"the first text",
         bytes("はい\0メニュー\0", 14),
         {zeroed(0, 4, 2, 5), zeroed(5, 8, 4, 9)},
         5,
         0},
        {"behind a quote: the region is given up for it",
         bytes("\"はい\0いいえ\0メニュー\0", 22),
         {zeroed(1, 4, 2, 5), zeroed(6, 6, 3, 7), zeroed(13, 8, 4, 7)},
         13,
         1},
        {"met first inside a longer text",
         bytes("はじめから\0から\0メニュー\0", 25),
         {zeroed(11, 4, 2, 5), zeroed(16, 8, 4, 7)},
         16,
         2},
        {"a blank: no key",
         bytes("A B\0メニュー\0", 13),
         {zeroed(0, 3, 3, 4), zeroed(4, 8, 4, 7)},
         4,
         2},
        {"nothing before the element",
         bytes("メニュー\0はい\0", 14),
         {zeroed(0, 8, 4, 9), zeroed(9, 4, 2, 5)},
         0,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(live_draft_lead(region_of(c.region, c.element_at), c.texts), c.lead);
    }
}

// A text the search meets first at another place stays a comment: a record
// would write there. "メニ" is the start of "メニュー", the hit before it,
// where the search goes on from.
TEST(LiveDraft, ATextTheSearchMeetsFirstElsewhereIsLeftOut) {
    struct Case {
        std::string region;
        std::vector<LiveBoundedText> texts;
        std::string comment;
    };
    const Case cases[] = {
        {bytes("メニュー\0ニュー\0", 16),
         {zeroed(0, 8, 4, 9), zeroed(9, 6, 3, 7)},
         "# +0x9 left out: the search meets it first at +0x2: ニュー"},
        {bytes("メニュー\0メニ\0", 14),
         {zeroed(0, 8, 4, 9), zeroed(9, 4, 2, 5)},
         "# +0x9 left out: the search meets it first at +0x0: メニ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.comment);
        const LiveDraftBlock block = live_draft_block("メニュー", region_of(c.region, 0), c.texts);
        EXPECT_EQ(block.records, 1u);
        EXPECT_EQ(block.left, 1u);
        EXPECT_NE(block.text.find(c.comment), std::string::npos) << block.text;
    }
}

// The element's own line must be read back whole, or the block names another element.
TEST(LiveDraft, AnElementThatCannotStandOnALineGetsNoBlock) {
    const std::string region = bytes("あい\0", 5);
    const std::vector<LiveBoundedText> texts = {zeroed(0, 4, 2, 5)};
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
        const LiveDraftBlock block = live_draft_block(c.element, region_of(region, 0), texts);
        EXPECT_EQ(block.records, c.block ? 1u : 0u);
        EXPECT_EQ(block.text.find("!SJIS") != std::string::npos, c.block) << block.text;
    }
}

// An element found nowhere, and one whose region another element's block
// drafts, are named in comments that the reader passes over whole: the text
// is left out when the line would be longer than the reader's piece.
TEST(LiveDraft, ElementsWithoutABlockAreNamedInComments) {
    struct Case {
        std::string comment;
        std::string text;
        bool named;
    };
    const Case cases[] = {
        {live_draft_nowhere("ない言葉"), "ない言葉", true},
        {live_draft_nowhere(std::string(300, 'a')), std::string(300, 'a'), false},
        {live_draft_nowhere("a\nb"), "a\nb", false},
        {live_draft_same_region("設定", "メニュー"), "設定", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(c.comment.find(": " + c.text + "\r\n") != std::string::npos, c.named);
        std::string after;
        // Before any block: a line the reader took for a record would end the run with 1.
        FILE *file = fmemopen(const_cast<char *>(c.comment.data()), c.comment.size(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(recorder_run_with(RecorderHooks{}, file, reinterpret_cast<GameProcess>(1), false),
                  0);
        fclose(file);
        EXPECT_TRUE(g_recorder.events.empty());
        g_recorder.events.clear();
    }
    EXPECT_NE(live_draft_same_region("設定", "メニュー").find("メニュー"), std::string::npos);
}

// Two elements of one region, the texts before the first of them, and an
// element found nowhere: the region is drafted once; the texts before the
// element get a block of their own when lexmend's walk takes this region for
// the first of them, and stay comments when it takes another; lexmend's
// reader writes each record at its own text and nothing before an element.
TEST(LiveDraft, ARegionDraftedOnceWithTheTextsBeforeItsElement) {
    const uintptr_t kBase = 0x20000;
    const std::string region = bytes("\0ｾｰﾌﾞ\0\0\0はじめから\0メニュー\0\0設定\0はい\0", 39);
    const std::vector<LiveBoundedText> texts = {zeroed(1, 4, 4, 7), zeroed(8, 10, 5, 11),
                                                zeroed(19, 8, 4, 10), zeroed(29, 4, 2, 5),
                                                zeroed(34, 4, 2, 5)};
    const uint8_t *data = reinterpret_cast<const uint8_t *>(region.data());
    const std::vector<LiveDraftElement> elements = {
        {"メニュー", true, kBase, LiveDraftRegion{data, 39, 19, 4}, texts},
        {"設定", true, kBase, LiveDraftRegion{data, 39, 29, 4}, texts},
        {"ない", false, 0, LiveDraftRegion{nullptr, 0, 0, 4}, {}},
    };
    struct Case {
        const char *name;
        std::vector<std::pair<uintptr_t, std::string>> game;
        uint32_t blocks, records, left;
        std::vector<uint32_t> writes;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"the walk takes this region for ｾｰﾌﾞ",
         {{kBase, region}},
         2,
         5,
         0,
         {1, 8, 19, 29, 34},
         {"\r\n!SJIS = ｾｰﾌﾞ\r\n",
          "\r\nはじめから = はじめから\r\n!END\r\n\r\n!SJIS = メニュー\r\n"}},
        {"ｾｰﾌﾞ stands in a region before it",
         {{0x10000, bytes("ｾｰﾌﾞ\0", 5)}, {kBase, region}},
         1,
         3,
         2,
         {19, 29, 34},
         {"# +0x1 left out: before the element text at +0x13: ｾｰﾌﾞ\r\n",
          "# +0x8 left out: before the element text at +0x13: はじめから\r\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Walked game{c.game};
        const LiveDraft draft = live_draft_compose("テスト", elements, game.source());
        EXPECT_FALSE(draft.ended);
        EXPECT_EQ(draft.blocks, c.blocks);
        EXPECT_EQ(draft.records, c.records);
        EXPECT_EQ(draft.left, c.left);
        std::vector<std::string> parts = c.parts;
        parts.push_back("# no block of its own: this element text lies in a region drafted "
                        "once, under another: 設定\r\n#   the element text of that region's "
                        "block: メニュー\r\n");
        parts.push_back("# no block: this element text is not in the game's memory now: ない\r\n");
        for (const std::string &part : parts)
            EXPECT_NE(draft.text.find(part), std::string::npos) << part << "\n" << draft.text;
        EXPECT_EQ(draft.text.find("設定 = "), draft.text.rfind("設定 = ")) << draft.text;
        std::string after;
        EXPECT_EQ(run_draft(draft.text, region, &after), c.writes);
        EXPECT_EQ(after, region);
    }
}
