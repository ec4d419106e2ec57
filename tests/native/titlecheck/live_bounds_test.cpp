// A text's bounds from the game's pointers, pointer-shaped words and zeros,
// on small hand-made layouts of a 32-bit and a 64-bit game.
#include "checker/live/live_bounds.h"
#include "checker/live/live_bounds_words.h"
#include "checker/live/live_evidence.h"
#include "checker/live/live_scan.h"

#include "tests/native/titlecheck/game_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The region under test is a heap block; the game's pointers to it lie in
// its module. A 32-bit game also has memory where "傲?" (0x003FFC98), "メイ"
// (0x43838183) and "Save" (0x65766153) point, so those bytes read as addresses.
constexpr uint64_t kHeap32 = 0x02410000, kModule32 = 0x00400000;
// The 64-bit module lies above 0xFFFFFFFF, so pointers into it need all 8 bytes of a word.
constexpr uint64_t kHeap64 = 0x1F3A0000, kModule64 = 0x140000000;
// Size of the module and of each extra 32-bit region. The k-th pointer sits at byte k·word, so up
// to 0x10000/word pointers fit.
constexpr uint32_t kModuleSize = 0x10000;

std::string zeros(size_t n) {
    return std::string(n, '\0');
}

// The heap base at which the region under test appears, and the evidence built from every region
// of the game.
struct Game {
    uint64_t heap;
    LiveEvidence evidence;
};

// A game of word-byte pointers whose module points at each offset of
// pointed in region.
Game game_of(uint32_t word, const std::string &region, const std::vector<uint32_t> &pointed) {
    // The heap base depends only on the word size: 0x02410000 for 4 bytes and 0x1F3A0000
    // otherwise.
    Game game{word == 4 ? kHeap32 : kHeap64, {}};
    const uint64_t module = word == 4 ? kModule32 : kModule64;
    std::vector<uint8_t> module_bytes(kModuleSize, 0);
    for (size_t k = 0; k < pointed.size(); ++k) {
        const std::string p = le(game.heap + pointed[k], word);
        // The k-th pointed offset becomes the module's k-th word; all other module bytes stay
        // zero.
        std::copy(p.begin(), p.end(), module_bytes.begin() + k * word);
    }
    const std::vector<uint8_t> heap_bytes(region.begin(), region.end());
    const std::vector<uint8_t> high(kModuleSize, 0);
    std::vector<std::pair<uint64_t, const std::vector<uint8_t> *>> regions = {
        {module, &module_bytes}, {game.heap, &heap_bytes}};
    // Each extra region spans 0x10000 bytes from its base, so 0x003FFC98, 0x43838183 and
    // 0x65766153 each fall inside one of them.
    if (word == 4) {
        regions.push_back({0x003F0000, &high});
        regions.push_back({0x43830000, &high});
        regions.push_back({0x65760000, &high});
    }
    // Orders the regions by base address before they are added. On a 32-bit game this gives
    // 0x003F0000, module 0x00400000, heap 0x02410000, 0x43830000 and 0x65760000.
    std::sort(regions.begin(), regions.end());
    // Evidence is always built as begin, one add per region, then end.
    live_evidence_begin(&game.evidence, word);
    for (const auto &r : regions)
        live_evidence_add(&game.evidence, r.first, r.second->data(),
                          static_cast<uint32_t>(r.second->size()));
    live_evidence_end(&game.evidence);
    return game;
}

// Scans the same bytes the game holds, placed at the heap base, with the flag saying whether texts
// made of ASCII bytes alone are listed.
LiveBounds bounds_of(const Game &game, const std::string &region, bool ascii) {
    return live_bounds_texts(reinterpret_cast<const uint8_t *>(region.data()),
                             static_cast<uint32_t>(region.size()), game.heap, game.evidence, ascii);
}

// One expected text: its offset in the region, its bytes, its room (bytes from the offset up to
// where the end evidence stops), and why it starts and ends there.
struct Expected {
    uint32_t offset;
    std::string text;
    uint32_t room;
    LiveStartEvidence start;
    LiveEndEvidence end;
};

// One layout: the word size, the ASCII flag, the region's bytes, the offsets in the region the
// module points at, the texts expected in order, and the offsets of words expected to be judged
// data.
struct Case {
    const char *what;
    uint32_t word;
    bool ascii;
    std::string region;
    std::vector<uint32_t> pointed;
    std::vector<Expected> texts;
    std::vector<uint32_t> data;
};

void expect_bounds(const Case &c) {
    SCOPED_TRACE(c.what);
    const Game game = game_of(c.word, c.region, c.pointed);
    const LiveBounds bounds = bounds_of(game, c.region, c.ascii);
    // ASSERT, so that a wrong count stops the test before the loop indexes past either list.
    ASSERT_EQ(bounds.texts.size(), c.texts.size());
    for (size_t k = 0; k < c.texts.size(); ++k) {
        const LiveBoundedText &t = bounds.texts[k];
        const Expected &e = c.texts[k];
        SCOPED_TRACE(e.offset);
        EXPECT_EQ(t.offset, e.offset);
        // Compares the text's bytes through offset and length, so a wrong length fails here.
        EXPECT_EQ(c.region.substr(t.offset, t.length), e.text);
        EXPECT_EQ(t.room, e.room);
        EXPECT_EQ(t.start, e.start);
        EXPECT_EQ(t.end, e.end);
    }
    // Data offsets must match exactly, in order, including the cases where none are expected.
    EXPECT_EQ(bounds.data, c.data);
}

const std::string kMenu = "メインメニュー";
const std::string kSpeed = "文字の速さ";
const std::string kVolume = "音量設定";

} // namespace

// Block layout: header bytes, then the text, two zeros and the word 0x12345678, which points into
// no region and so ends nothing. With the pointer at 8, room 16 covers the text and its two zeros.
// Without it, the start moves back to 6, after 0x07, and takes "US" along, growing room by 2 to
// 18.
TEST(LiveBounds, TheGamesPointersMarkWhereATextStarts) {
    // Explicit lengths keep the header's zero bytes.
    const std::string block32 =
        std::string("\x10\x00\x03\x00\x01\x07US", 8) + kMenu + zeros(2) + le(0x12345678, 4);
    const std::string block64 =
        std::string("\x10\x00\x03\x00\x00\x00\x00\x00\x01\x07\x0C\x00\x00\x00US", 16) + kMenu +
        zeros(2) + le(0x12345678, 8);
    // In the last case the game points at offset 6, inside the zeros, so the first text's room
    // ends there at 6 and not at the region's end. No text is reported at 6 itself.
    const Case cases[] = {
        {"a heap block's first text behind two heap bytes",
         4,
         false,
         block32,
         {8},
         {{8, kMenu, 16, LIVE_START_POINTED, LIVE_END_ZEROS}},
         {}},
        {"the same block with no pointer to it",
         4,
         false,
         block32,
         {},
         {{6, "US" + kMenu, 18, LIVE_START_AFTER_BYTE, LIVE_END_ZEROS}},
         {}},
        {"a heap block's first text on a 64-bit game",
         8,
         false,
         block64,
         {16},
         {{16, kMenu, 16, LIVE_START_POINTED, LIVE_END_ZEROS}},
         {}},
        {"two fields filled to their ends",
         8,
         false,
         "設定画面" + std::string("音量") + zeros(6),
         {0, 8},
         {{0, "設定画面", 8, LIVE_START_POINTED, LIVE_END_POINTED},
          {8, "音量", 10, LIVE_START_POINTED, LIVE_END_REGION}},
         {}},
        {"zeros up to an empty text the game points at",
         4,
         false,
         "画面" + zeros(8),
         {6},
         {{0, "画面", 6, LIVE_START_REGION, LIVE_END_POINTED}},
         {}},
    };
    for (const Case &c : cases)
        expect_bounds(c);
}

// Words whose value falls in a region are data and end the text before them. 0x140002DB0 and
// 0x140002DD0 lie in the 64-bit module, 0x00402DB0 and 0x00402DD0 in the 32-bit module, and
// 0x003FFC98 in an extra region. When the game points at such bytes, as in the fourth case, they
// are a text instead and no data is listed. A text that follows a data word starts after it with
// AFTER_DATA.
TEST(LiveBounds, PointerShapedWordsAreData) {
    const Case cases[] = {
        {"pointers that read as half-width katakana",
         8,
         false,
         kSpeed + zeros(6) + std::string("\xB0\x2D\x00\x40\x01\x00\x00\x00", 8) +
             std::string("\xD0\x2D\x00\x40\x01\x00\x00\x00", 8) + zeros(8),
         {},
         {{0, kSpeed, 16, LIVE_START_REGION, LIVE_END_DATA}},
         {16, 24}},
        {"pointers that read as half-width katakana on a 32-bit game",
         4,
         false,
         kSpeed + zeros(2) + std::string("\xB0\x2D\x40\x00\xD0\x2D\x40\x00", 8) + zeros(4),
         {},
         {{0, kSpeed, 12, LIVE_START_REGION, LIVE_END_DATA}},
         {12, 16}},
        {"a pointer that reads as a kanji and a question mark",
         4,
         false,
         "画面" + zeros(4) + std::string("\x98\xFC\x3F\x00", 4) + zeros(4),
         {},
         {{0, "画面", 8, LIVE_START_REGION, LIVE_END_DATA}},
         {8}},
        {"the same bytes as a text the game points at",
         8,
         false,
         zeros(8) + std::string("\xB0\x2D\x00\x40\x01\x00\x00\x00", 8) + zeros(8),
         {8},
         {{8, "ｰ-", 3, LIVE_START_POINTED, LIVE_END_ZEROS}},
         {}},
        {"a field followed at once by a pointer",
         4,
         false,
         zeros(4) + kVolume + le(0x00401230, 4) + zeros(4),
         {},
         {{4, kVolume, 8, LIVE_START_AFTER_ZERO, LIVE_END_DATA}},
         {12}},
        {"a field followed at once by a pointer on a 64-bit game",
         8,
         false,
         zeros(8) + kVolume + le(0x140001230, 8) + zeros(8),
         {},
         {{8, kVolume, 8, LIVE_START_AFTER_ZERO, LIVE_END_DATA}},
         {16}},
        {"a field followed at once by a pointer that reads as a letter and a zero",
         4,
         false,
         zeros(4) + kVolume + le(0x00400068, 4) + zeros(4),
         {},
         {{4, kVolume, 8, LIVE_START_AFTER_ZERO, LIVE_END_DATA}},
         {12}},
        {"the same on a 64-bit game",
         8,
         false,
         zeros(8) + kVolume + le(0x140000068, 8) + zeros(8),
         {},
         {{8, kVolume, 8, LIVE_START_AFTER_ZERO, LIVE_END_DATA}},
         {16}},
        {"a text right after a pointer",
         8,
         false,
         zeros(8) + le(0x140001000, 8) + "メニュー" + zeros(8),
         {},
         {{16, "メニュー", 16, LIVE_START_AFTER_DATA, LIVE_END_REGION}},
         {8}},
    };
    for (const Case &c : cases)
        expect_bounds(c);
}

// le(65, 4) is 41 00 00 00, a value in no region, so it is not data. The field still ends at its
// zeros with room 12: its bytes plus two zeros, not counting the integer. On a 32-bit game, "Save"
// reads as 0x65766153, inside an extra region. Only when it lies between a zero and the
// non-character bytes of le(1, 4) is it judged a pointer, listed as data at 12, and the text
// before it ends with END_DATA.
TEST(LiveBounds, ZerosIntegersAndAsciiAfterAField) {
    const Case cases[] = {
        {"an integer after a field's zeros",
         4,
         false,
         kSpeed + zeros(2) + le(65, 4) + zeros(4),
         {},
         {{0, kSpeed, 12, LIVE_START_REGION, LIVE_END_ZEROS}},
         {}},
        {"an integer after a field's zeros on a 64-bit game",
         8,
         false,
         kSpeed + zeros(6) + le(65, 8) + zeros(8),
         {},
         {{0, kSpeed, 16, LIVE_START_REGION, LIVE_END_ZEROS}},
         {}},
        // What memory cannot tell: a full field and an integer that reads "A".
        {"a full field then an integer that reads as text",
         4,
         false,
         zeros(2) + kSpeed + le(65, 4) + zeros(4),
         {},
         {{2, kSpeed + "A", 18, LIVE_START_AFTER_ZERO, LIVE_END_REGION}},
         {}},
        {"a field ended by a zero, then Save",
         4,
         true,
         zeros(4) + "画面" + zeros(4) + "Save" + zeros(4),
         {},
         {{4, "画面", 8, LIVE_START_AFTER_ZERO, LIVE_END_ZEROS},
          {12, "Save", 8, LIVE_START_AFTER_ZERO, LIVE_END_REGION}},
         {}},
        // On a 32-bit game "Save" reads as 0x65766153, an address: whatever
        // it follows, it stays text, and so does the text it runs into.
        {"a field followed at once by Save",
         4,
         true,
         zeros(4) + "画面" + "Save" + zeros(4),
         {},
         {{4, "画面Save", 12, LIVE_START_AFTER_ZERO, LIVE_END_REGION}},
         {}},
        {"Save after a field's zeros, running into a text",
         4,
         true,
         zeros(4) + "画面" + zeros(4) + "Save" + "設定" + zeros(4),
         {},
         {{4, "画面", 8, LIVE_START_AFTER_ZERO, LIVE_END_ZEROS},
          {12, "Save設定", 12, LIVE_START_AFTER_ZERO, LIVE_END_REGION}},
         {}},
        {"Save is text when ASCII is not listed",
         4,
         false,
         zeros(4) + "画面" + zeros(4) + "Save" + zeros(4),
         {},
         {{4, "画面", 8, LIVE_START_AFTER_ZERO, LIVE_END_ZEROS}},
         {}},
        {"Save running into a text",
         4,
         false,
         zeros(4) + "Saveデータ" + zeros(2),
         {},
         {{4, "Saveデータ", 12, LIVE_START_AFTER_ZERO, LIVE_END_REGION}},
         {}},
        {"Save between bytes that start no character is a pointer",
         4,
         true,
         zeros(4) + "画面" + zeros(4) + "Save" + le(1, 4),
         {},
         {{4, "画面", 8, LIVE_START_AFTER_ZERO, LIVE_END_DATA}},
         {12}},
    };
    for (const Case &c : cases)
        expect_bounds(c);
}

// On a 32-bit game these four text bytes read as 0x43838183, inside an extra region. A pointer to
// offset 4 makes them a text. Pointers to 4 and 8 split the field at 8 with room 4. Without
// pointers, the bytes join the following characters into one text. Only when 01 01 01 01 surrounds
// them on both sides are they judged data at 4, leaving no text at all.
TEST(LiveBounds, FourBytesOfTextThatReadAsAnAddress) {
    const Case cases[] = {
        {"a pointed-to text",
         4,
         false,
         zeros(4) + "メイ" + zeros(4) + le(1, 4),
         {4},
         {{4, "メイ", 8, LIVE_START_POINTED, LIVE_END_ZEROS}},
         {}},
        {"a pointed-to field filled to its end",
         4,
         false,
         zeros(4) + "メイ画面" + zeros(4),
         {4, 8},
         {{4, "メイ", 4, LIVE_START_POINTED, LIVE_END_POINTED},
          {8, "画面", 8, LIVE_START_POINTED, LIVE_END_REGION}},
         {}},
        {"the same bytes with no pointer to them",
         4,
         false,
         zeros(4) + "メイ画面" + zeros(4),
         {},
         {{4, "メイ画面", 12, LIVE_START_AFTER_ZERO, LIVE_END_REGION}},
         {}},
        {"a pointed-to field followed at once by a pointer",
         4,
         false,
         zeros(4) + "メイ" + le(0x00401201, 4) + zeros(4),
         {4},
         {{4, "メイ", 4, LIVE_START_POINTED, LIVE_END_DATA}},
         {8}},
        {"a longer field followed at once by a pointer",
         4,
         false,
         zeros(4) + "メイ画面" + le(0x00401230, 4) + zeros(4),
         {},
         {{4, "メイ画面", 8, LIVE_START_AFTER_ZERO, LIVE_END_DATA}},
         {12}},
        {"a text ended by a zero of its own",
         4,
         false,
         zeros(4) + "メイ" + zeros(4),
         {},
         {{4, "メイ", 8, LIVE_START_AFTER_ZERO, LIVE_END_REGION}},
         {}},
        {"a pointer between bytes that start no character",
         4,
         false,
         le(0x01010101, 4) + "メイ" + le(0x01010101, 4),
         {},
         {},
         {4}},
    };
    for (const Case &c : cases)
        expect_bounds(c);
}

// With no pointer in the game, the texts are the plain rule's.
TEST(LiveBounds, WithoutPointersTheTextsOfTheScan) {
    // Text mixed with zeros, single non-character bytes, an ASCII-only "ab" and "Save", so that
    // the ASCII flag changes the count: 2 texts without it, 4 with it.
    const std::string region = std::string("\x01\x02", 2) + kMenu + zeros(3) + "ab" + zeros(1) +
                               "\xFF" + kSpeed + zeros(5) + "Save" + zeros(1) + kVolume;
    for (const bool ascii : {false, true}) {
        SCOPED_TRACE(ascii);
        // Evidence with no regions at all, begun and ended without any add, so no word can count
        // as a pointer.
        LiveEvidence nothing;
        live_evidence_begin(&nothing, 4);
        live_evidence_end(&nothing);
        const LiveBounds bounds =
            live_bounds_texts(reinterpret_cast<const uint8_t *>(region.data()),
                              static_cast<uint32_t>(region.size()), kHeap32, nothing, ascii);
        const std::vector<LiveText> scan =
            live_scan_texts(reinterpret_cast<const uint8_t *>(region.data()),
                            static_cast<uint32_t>(region.size()), ascii);
        // Without evidence, the bounds must agree with live_scan_texts field by field: offset,
        // length, character count and room.
        ASSERT_EQ(bounds.texts.size(), scan.size());
        ASSERT_EQ(scan.size(), ascii ? 4u : 2u);
        for (size_t k = 0; k < scan.size(); ++k) {
            EXPECT_EQ(bounds.texts[k].offset, scan[k].offset);
            EXPECT_EQ(bounds.texts[k].length, scan[k].length);
            EXPECT_EQ(bounds.texts[k].chars, scan[k].chars);
            EXPECT_EQ(bounds.texts[k].room, scan[k].room);
        }
        // And with no regions, no word can be judged data.
        EXPECT_TRUE(bounds.data.empty());
    }
}

// live_bounds_start_words and live_bounds_end_words put a text's evidence into words. The fourth
// initializer value is the room: offset + room gives the end position, 0x10 + 8 = 0x18 and 0x60 +
// 0x30 = 0x90. When the room equals the length, as in 0 + 4, the game's pointer is "right after
// it"; otherwise the text is followed by zeros up to offset + room.
TEST(LiveBounds, TheEvidenceInWords) {
    struct Case {
        LiveBoundedText text;
        const char *start;
        const char *end;
    };
    const Case cases[] = {
        {{0x10, 8, 4, 8, LIVE_START_POINTED, LIVE_END_DATA},
         "the game points here",
         "a pointer follows at +0x18"},
        {{0x10, 8, 4, 0x20, LIVE_START_AFTER_DATA, LIVE_END_DATA},
         "a pointer ends here, from +0xC",
         "zeros up to a pointer at +0x30"},
        {{0x60, 10, 5, 0x30, LIVE_START_AFTER_ZERO, LIVE_END_ZEROS},
         "a zero byte before it",
         "zeros up to +0x90"},
        {{0, 4, 2, 4, LIVE_START_REGION, LIVE_END_POINTED},
         "the region begins here",
         "the game points at +0x4, right after it"},
        {{3, 4, 2, 6, LIVE_START_AFTER_BYTE, LIVE_END_POINTED},
         "the byte before it starts no character",
         "zeros up to +0x9, where the game points"},
        {{3, 4, 2, 6, LIVE_START_AFTER_ZERO, LIVE_END_REGION},
         "a zero byte before it",
         "zeros up to the region's end at +0x9"},
    };
    for (const Case &c : cases) {
        // The word size 4 places the pointer that ends before an AFTER_DATA text at offset − 4:
        // 0x10 − 4 = 0xC.
        EXPECT_EQ(live_bounds_start_words(c.text, 4), c.start);
        EXPECT_EQ(live_bounds_end_words(c.text), c.end);
    }
}
