// What the player reads where lexmend writes: the text that holds a write,
// the bytes it runs over, and the texts after every write, on small regions.
#include "checker/live/live_after.h"
#include "checker/live/live_reading.h"

#include <gtest/gtest.h>

#include <list>

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint8_t *bytes(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

uint32_t size_of(const std::string &s) {
    return static_cast<uint32_t>(s.size());
}

} // namespace

TEST(LiveHolder, WhereTheTextThatHoldsAWriteBegins) {
    const std::string gamen = "\x89\xE6\x96\xCA"; // 画面
    struct Case {
        const char *what;
        std::string region;
        uint32_t at, start;
        bool split;
        uint32_t split_at;
    };
    const Case cases[] = {
        {"a whole text", std::string("\0はじめから\0", 12), 1, 1, false, 0},
        {"the end of a text", std::string("\0つづきから\0", 12), 7, 1, false, 0},
        {"the second byte of a character", std::string("\0", 1) + gamen + std::string("\0", 1), 2,
         1, true, 1},
        {"bytes that start no character before it",
         std::string("\0\x01\x02"
                     "AB\0",
                     6),
         4, 3, false, 0},
        {"no zero before it in the region", "ABCD", 2, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LiveHolder h = live_holder(bytes(c.region), size_of(c.region), c.at);
        EXPECT_EQ(h.start, c.start);
        EXPECT_EQ(h.split, c.split);
        if (c.split) {
            EXPECT_EQ(h.split_at, c.split_at);
        }
    }
}

TEST(LiveReading, UpToTheZeroOrTheLimit) {
    const std::string region("AB\0CD", 5);
    bool cut = true;
    EXPECT_EQ(live_reading(bytes(region), 5, 0, &cut), "AB");
    EXPECT_FALSE(cut);
    EXPECT_EQ(live_reading(bytes(region), 5, 3, &cut), "CD"); // to the region's end
    EXPECT_TRUE(cut);
    const std::string long_text(kLiveReadingLimit + 10, 'A');
    EXPECT_EQ(live_reading(bytes(long_text), size_of(long_text), 0, &cut).size(),
              kLiveReadingLimit);
    EXPECT_TRUE(cut);
}

namespace {

bool address_at_0x5000(void *, uint64_t value) {
    return value == 0x5000;
}

} // namespace

TEST(LiveOverrun, TextSplitCharacterOrTheGamesData) {
    std::string pointer(sizeof(void *), '\0');
    const uintptr_t target = 0x5000;
    memcpy(&pointer[0], &target, sizeof target);
    struct Case {
        const char *what;
        std::string region;
        uint32_t from, to;
        bool data;
        const char *why; // part of the reason, for data
        bool split;
        std::string text;
    };
    const std::string owaru = "おわる";
    const Case cases[] = {
        {"a text and its zeros", std::string("\0\0", 2) + owaru + std::string("\0\0\0X", 4), 2, 11,
         false, "", false, owaru + std::string("\0\0\0", 3)},
        {"a text cut in the middle of a character",
         std::string("\0\0", 2) + owaru + std::string("\0", 1), 2, 7, false, "", true, "おわ"},
        {"a control byte", std::string("\0\0p/\0@\x01\0\0", 9), 2, 9, true,
         "the byte 01 at +0x6 starts no Shift-JIS character", false, ""},
        {"a lone byte between zeros", std::string("\0\0\x40\0\0\0", 6), 2, 6, true,
         "the byte 40 at +0x2 stands alone between zero bytes", false, ""},
        {"a pointer into the game", std::string(16, '\0') + pointer + std::string(8, '\0'), 16, 18,
         true, "read as the address 0x00005000 in the game's memory", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LiveOverrun o = live_overrun(bytes(c.region), size_of(c.region), 0x1000, c.from, c.to,
                                           address_at_0x5000, nullptr);
        EXPECT_EQ(o.data, c.data) << o.why;
        EXPECT_NE(o.why.find(c.why), std::string::npos) << o.why;
        EXPECT_EQ(o.split, c.split);
        if (!c.data) {
            EXPECT_EQ(o.text, c.text);
        }
        if (c.split) {
            EXPECT_EQ(o.split_character, "る");
        }
    }
}

namespace {

// The copy lives as long as the test program: live_after only borrows it.
LiveRegions one_region(const std::string &bytes) {
    static std::list<std::vector<uint8_t>> kept;
    kept.emplace_back(bytes.begin(), bytes.end());
    return {{0x1000, &kept.back()}};
}

} // namespace

// A replacement too long for its field runs into the next text, which then
// reads the replacement's tail.
TEST(LiveAfter, AnOverrunChangesTheNextText) {
    std::string region(32, '\0');
    region.replace(1, 10, "はじめから");
    region.replace(12, 2, "f\x01"); // data between the texts, run over too
    region.replace(16, 6, "おわる");
    const std::vector<LiveAfter> after =
        live_after(one_region(region), {{0, 1, 10, "ABCDEFGHIJKLMNOPQR"}});
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].before, "はじめから");
    EXPECT_EQ(after[0].after, "ABCDEFGHIJKLMNOPQR");
    EXPECT_FALSE(after[0].inside);
    ASSERT_EQ(after[0].next, std::vector<uint32_t>{16});
    EXPECT_EQ(after[0].next_before[0], "おわる");
    EXPECT_EQ(after[0].next_after[0], "PQR");
}

TEST(LiveAfter, PartOfALongerTextAndASplitCharacter) {
    const std::vector<LiveAfter> tail =
        live_after(one_region(std::string("\0つづきから\0", 12)), {{0, 7, 4, "from"}});
    EXPECT_TRUE(tail[0].inside);
    EXPECT_EQ(tail[0].after, "つづきfrom");

    const std::vector<LiveAfter> head =
        live_after(one_region(std::string("\0はじめから\0", 12)), {{0, 1, 6, "New"}});
    EXPECT_TRUE(head[0].inside); // the text went on after the key
    EXPECT_EQ(head[0].after, "New");

    const std::vector<LiveAfter> split =
        live_after(one_region(std::string("\0\x89\xE6\x96\xCA\0", 6)), {{0, 2, 3, "X"}});
    EXPECT_TRUE(split[0].holder.split);
    EXPECT_FALSE(split[0].inside); // said as a split, not twice
    EXPECT_EQ(split[0].after, "\x89X");
}

// Later writes count: the text after is what the last of them leaves, and a
// write that starts inside an earlier replacement names it.
TEST(LiveAfter, EveryWriteInOrder) {
    std::string region(48, '\0');
    region.replace(1, 10, "はじめから");
    const std::vector<LiveAfter> after =
        live_after(one_region(region), {{0, 1, 10, "Start a new game"}, {0, 9, 3, "fresh"}});
    EXPECT_EQ(after[0].into, SIZE_MAX);
    EXPECT_EQ(after[1].into, 0u);
    EXPECT_EQ(after[0].after, "Start a fresh");
    EXPECT_EQ(after[1].before, "Start a new game");
    EXPECT_EQ(after[1].after, "Start a fresh");
    EXPECT_TRUE(after[1].inside);
}

// A region read twice, grown in between: each write is read in its own copy,
// and laid over the other only where that copy holds its addresses.
TEST(LiveAfter, TwoCopiesOfOneBaseEachIndexedByItsOwnSize) {
    const std::vector<uint8_t> first(8, 'a');
    std::vector<uint8_t> grown(40, 0);
    const std::string text = "\x83\x81\x83\x6a\x83\x85\x81\x5b"; // メニュー
    std::copy(text.begin(), text.end(), grown.begin() + 24);
    const LiveRegions regions = {{0x1000, &first}, {0x1000, &grown}};
    const std::vector<LiveAfter> after =
        live_after(regions, {{1, 24, 8, "Menu"}, {0, 2, 1, "b"}, {0, 30, 1, "x"}});
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].before, text);
    EXPECT_EQ(after[0].after, "Menu");
    EXPECT_EQ(after[1].before, "aaaaaaaa"); // no zero in the copy: read to its end
    EXPECT_EQ(after[1].after, "aab");
    EXPECT_EQ(after[2].before, ""); // outside its own copy: nothing read
    EXPECT_EQ(after[2].after, "");
}
