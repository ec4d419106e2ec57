// The text finder and the room arithmetic, on small regions.
#include "checker/live/live_scan.h"
#include "checker/live/live_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The four numbers of a LiveText that the cases compare; the equality operator lets EXPECT_EQ
// compare whole vectors of them.
struct Found {
    uint32_t offset, length, chars, room;
    bool operator==(const Found &o) const {
        return offset == o.offset && length == o.length && chars == o.chars && room == o.room;
    }
};

// gtest finds this PrintTo by argument lookup, so a failing case prints each text as {offset,
// length, chars, room} instead of raw bytes.
void PrintTo(const Found &f, std::ostream *os) {
    *os << "{" << f.offset << ", " << f.length << ", " << f.chars << ", " << f.room << "}";
}

// ascii is passed straight to live_scan_texts; only offset, length, chars and room of each text
// are kept, in the order the scanner returns them.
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
    // Room counts the text's bytes plus the zeros after it, up to the first nonzero byte or the
    // region's end. In the first case, はい is four bytes at offset 2, two characters, and its room
    // is 4 + 3 zeros = 7; the X ends the room. Half-width katakana are one byte each, so \xB1\xB2
    // gives length 2 and chars 2.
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
    // Every case runs twice, and in most of them both results match; only the pure ASCII case
    // differs, finding nothing without the ascii flag.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan(c.region), c.plain);
        EXPECT_EQ(scan(c.region, true), c.with_ascii);
    }
}

// The zero skip goes eight bytes at a time: every alignment of a text after
// a long run of zeros, and zeros that end at every distance from the end.
TEST(LiveScan, ZeroRunsAtEveryAlignment) {
    // Leads 0 to 19 put the text's first byte at every offset modulo 8 after a zero run, and tails
    // 1 to 19 end the zeros at every distance from the region's end. The expected room is 4 +
    // tail, since the zeros run to the end.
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

// For room 18 one byte goes to the terminating zero, which leaves 17, and 17 / 2 rounded down
// gives 8 two-byte characters; for room 3 it leaves 2 bytes and 1 character, and the word is
// singular.
TEST(LiveScan, RoomInWords) {
    EXPECT_EQ(live_room_words(18), "room 18 bytes: 17 with the terminating zero, 8 two-byte "
                                   "characters");
    EXPECT_EQ(live_room_words(3), "room 3 bytes: 2 with the terminating zero, 1 two-byte "
                                  "character");
}
