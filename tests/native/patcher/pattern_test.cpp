// Horspool search: the shift table, the window bounds and agreement with a
// plain search.
#include "patcher/pattern.h"

#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <string>

using namespace std::string_literals;

namespace {

void set(const std::string &p) {
    pattern_set(p.data(), static_cast<uint32_t>(p.size()));
}

// Searches the whole string, so size is always data.size().
int32_t find(const std::string &data, uint32_t start) {
    return pattern_find(reinterpret_cast<const uint8_t *>(data.data()),
                        static_cast<uint32_t>(data.size()), start);
}

// Reference result from std::string::find, mapped to pattern_find's -1 for no match and for a
// start past the end.
int32_t plain_find(const std::string &data, const std::string &p, uint32_t start) {
    if (start > data.size())
        return -1;
    size_t at = data.find(p, start);
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

class Pattern : public ::testing::Test {
  protected:
    void TearDown() override { pattern_release(); }
};

// With m = 5, each byte among the first m - 1 shifts by m - 1 minus its last index there. 'a' last
// at 3 gives 1, 'b' at 1 gives 3, 'c' at 2 gives 2. The final 'b' at index 4 is not counted, and
// every other byte gets 5.
TEST_F(Pattern, ShiftTableKeepsLastOccurrenceBeforeFinalByte) {
    set("abcab");
    EXPECT_EQ(g_pattern.length, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(g_pattern.bytes), 5), "abcab");
    for (int b = 0; b < 256; ++b) {
        uint32_t expected = 5;
        if (b == 'a')
            expected = 1;
        else if (b == 'b')
            expected = 3;
        else if (b == 'c')
            expected = 2;
        EXPECT_EQ(g_pattern.skip[b], expected) << "byte " << b;
    }
}

// The prefix before the final byte is empty, so every byte shifts by 1. Start is inclusive: a hit
// exactly at start is returned.
TEST_F(Pattern, OneBytePatternShiftsByOne) {
    set("\x83");
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(g_pattern.skip[b], 1u) << "byte " << b;
    const std::string data = "a\x83\x83z\x83";
    EXPECT_EQ(find(data, 0), 1);
    EXPECT_EQ(find(data, 2), 2);
    EXPECT_EQ(find(data, 3), 4);
    EXPECT_EQ(find(data, 5), -1);
}

TEST_F(Pattern, NewPatternReplacesTableAndBytes) {
    set("a longer pattern");
    set("xy");
    EXPECT_EQ(g_pattern.length, 2u);
    EXPECT_EQ(g_pattern.skip['a'], 2u);
    EXPECT_EQ(g_pattern.skip['x'], 1u);
    EXPECT_EQ(find("a longer pattern xy", 0), 17);
    set("pattern");
    EXPECT_EQ(find("a longer pattern xy", 0), 9);
}

TEST_F(Pattern, WindowMustEndBeforeSize) {
    set("abc");
    const std::string data = "xxabc";
    // A match must lie wholly inside [start, size). The largest start checks that start plus the
    // pattern length, which wraps in 32-bit arithmetic, still finds nothing.
    struct Case {
        uint32_t size;
        uint32_t start;
        int32_t expected;
    } cases[] = {
        {5, 0, 2},  {5, 2, 2},  {5, 3, -1}, // start + m - 1 == size
        {4, 0, -1},                         // the match would end at size
        {5, 5, -1}, {5, 6, -1}, {0, 0, -1}, {5, 0xFFFFFFFFu, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pattern_find(reinterpret_cast<const uint8_t *>(data.data()), c.size, c.start),
                  c.expected)
            << "size " << c.size << " start " << c.start;
}

TEST_F(Pattern, TwoOccurrences) {
    set("Load");
    // The s suffix keeps the embedded NULs in the string.
    const std::string data = "New\0Load\0Save\0Load\0"s;
    EXPECT_EQ(find(data, 0), 4);
    EXPECT_EQ(find(data, 4), 4);
    // Start 5 is past the first "Load", so the second one at 14 is found.
    EXPECT_EQ(find(data, 5), 14);
    EXPECT_EQ(find(data, 15), -1);
}

TEST_F(Pattern, BytesCompareUnsigned) {
    set("\x83\x5C\x95\x5C"); // Shift-JIS with trail bytes equal to a backslash
    // Offsets 1 and 2 hold 0x83 and a backslash, a near miss of the pattern; the match is at
    // offset 3. Bytes above 0x7F must index the shift table as unsigned for the search to land
    // there.
    const std::string data = "\\\x83\\\x83\x5C\x95\x5C\xFF";
    EXPECT_EQ(find(data, 0), 3);
}

TEST_F(Pattern, NoPatternFindsNothing) {
    set("abc");
    // After release there are no pattern bytes, and a search finds nothing rather than reading
    // them.
    pattern_release();
    EXPECT_EQ(g_pattern.bytes, nullptr);
    EXPECT_EQ(find("abcabc", 0), -1);
}

TEST_F(Pattern, AgreesWithPlainSearch) {
    // A fixed seed makes any failing round reproducible.
    std::mt19937 rng(12345);
    // Alphabets of two or three bytes give many partial matches and short shifts; 256 gives mostly
    // full shifts.
    for (int alphabet : {2, 3, 256}) {
        for (int round = 0; round < 300; ++round) {
            std::string data(rng() % 200, '\0');
            for (char &c : data)
                c = static_cast<char>(rng() % alphabet);
            std::string p(1 + rng() % 12, '\0');
            // Half the rounds take the pattern from the data, so hits are common. Near the end,
            // substr may return fewer bytes than p.size().
            if (!data.empty() && rng() % 2) {
                size_t at = rng() % data.size();
                p = data.substr(at, p.size());
            } else {
                for (char &c : p)
                    c = static_cast<char>(rng() % alphabet);
            }
            set(p);
            // Starts run up to size + 1, so starts at and past the end are tried too.
            const uint32_t start = static_cast<uint32_t>(rng() % (data.size() + 2));
            ASSERT_EQ(find(data, start), plain_find(data, p, start))
                << "alphabet " << alphabet << " round " << round;
        }
    }
}

// Long buffers are searched in several stretches at once; matches placed
// around the quarter points, at the ends and in pairs must still give the
// first one.
TEST_F(Pattern, LongBuffersAgreeWithPlainSearch) {
    std::mt19937 rng(777);
    for (int alphabet : {2, 16, 256}) {
        for (int round = 0; round < 200; ++round) {
            std::string data(2000 + rng() % 30000, '\0');
            for (char &c : data)
                c = static_cast<char>(rng() % alphabet);
            std::string p(2 + rng() % 20, '\0');
            for (char &c : p)
                c = static_cast<char>(rng() % 256);
            const uint32_t start = rng() % 2 ? 0 : static_cast<uint32_t>(rng() % 600);
            // The number of positions a match can start at from start. Data of at least 2000
            // bytes, patterns of at most 21 and starts below 600 keep this from underflowing.
            const size_t windows = data.size() - p.size() + 1 - start;
            const int plants = static_cast<int>(rng() % 3);
            for (int i = 0; i < plants; ++i) {
                // k = rng() % 5 picks start plus 0, 1/4, 2/4, 3/4 or all of the windows. k = 4
                // lands one past the last window, so the fit check below drops those plants.
                const size_t quarter = start + windows * (rng() % 5) / 4;
                size_t at = quarter + rng() % 5;
                // Shifts the plant by -2 to +2 around the quarter point, clamped at 0, so matches
                // straddle the boundaries.
                at = at >= 2 ? at - 2 : 0;
                if (at + p.size() <= data.size())
                    data.replace(at, p.size(), p);
            }
            set(p);
            ASSERT_EQ(find(data, start), plain_find(data, p, start))
                << "alphabet " << alphabet << " round " << round;
        }
    }
}

TEST_F(Pattern, LongBufferFirstOfTwoDistantMatches) {
    // 64 KiB puts the first quarter point at 16384.
    std::string data(64 * 1024, 'x');
    const std::string p = "\x83\x81\x83\x6A";
    set(p);
    data.replace(40000, p.size(), p);
    EXPECT_EQ(find(data, 0), 40000);
    // The match covers bytes 16381 to 16384, across the quarter point.
    data.replace(16381, p.size(), p); // across the first quarter point
    EXPECT_EQ(find(data, 0), 16381);
    // Starting one byte past the first match must skip it and give the later one.
    EXPECT_EQ(find(data, 16382), 40000);
    data.replace(data.size() - p.size(), p.size(), p);
    // A match in the last possible window, searched from just after the middle one.
    EXPECT_EQ(find(data, 40001), static_cast<int32_t>(data.size() - p.size()));
}

} // namespace
