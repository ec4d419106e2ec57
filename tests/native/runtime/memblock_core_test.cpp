// The tracker's platform-free side: filling, the pending error and its
// message, and the statistics over a check table.
#include "framework/globals.h"
#include "framework/memblock.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// mem_fill writes count copies of value's low byte: 0x1FF gives 0xFF and -2 gives 0xFE. The 0xA5
// bytes before the offset and the four after the range show any stray write.
TEST(MemFill, FillsCountBytesWithTheLowByte) {
    struct Case {
        uint32_t offset, count;
        int value;
        unsigned char byte;
    };
    const Case cases[] = {
        {0, 7, 0x1FF, 0xFF}, {1, 7, 0x1FF, 0xFF}, // unaligned start
        {0, 0, 0x55, 0x55},  {3, 1, 0x41, 0x41},  {2, 16, 0, 0x00}, {0, 13, -2, 0xFE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.count << " " << c.value);
        std::vector<unsigned char> buf(c.offset + c.count + 4, 0xA5);
        mem_fill(buf.data() + c.offset, c.count, c.value);
        for (size_t i = 0; i < buf.size(); ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.count;
            EXPECT_EQ(buf[i], inside ? c.byte : 0xA5) << i;
        }
    }
}

// The pending error lives in globals and only the first one is kept, so each test clears the flag,
// text and caption.
class PendingError : public ::testing::Test {
  protected:
    void SetUp() override {
        g_app.mem_error_raised = 0;
        mem_error_text[0] = '\0';
        mem_error_caption[0] = '\0';
    }
};

TEST_F(PendingError, FirstErrorStays) {
    mem_record_error("first", "CAP1");
    mem_record_error("second", "CAP2");
    EXPECT_EQ(g_app.mem_error_raised, 1);
    EXPECT_STREQ(mem_error_text, "first");
    EXPECT_STREQ(mem_error_caption, "CAP1");
}

// A text of MEM_ERROR_TEXT_SIZE - 1 bytes fits with its terminator. With text and caption both one
// byte too long, the flag is still raised but both are left empty rather than cut.
TEST_F(PendingError, TextTooLongForTheBufferIsRecordedEmpty) {
    const std::string fits(MEM_ERROR_TEXT_SIZE - 1, 't');
    mem_record_error(fits.c_str(), "MEM_ERR");
    EXPECT_EQ(std::string(mem_error_text), fits);

    // Clears the first error by hand; otherwise the next call would be ignored.
    SetUp();
    const std::string too_long(MEM_ERROR_TEXT_SIZE, 't');
    const std::string long_caption(MEM_ERROR_CAPTION_SIZE, 'c');
    mem_record_error(too_long.c_str(), long_caption.c_str());
    EXPECT_EQ(g_app.mem_error_raised, 1); // still the first error of the run
    EXPECT_STREQ(mem_error_text, "");
    EXPECT_STREQ(mem_error_caption, "");
}

std::string reuse_message(int found, const char *recorded, const char *label) {
    // Prefilling with '#' means the returned string ends only where the composer wrote a
    // terminator.
    std::vector<char> dest(MEM_ERROR_TEXT_SIZE, '#');
    mem_compose_reuse_error(dest.data(), found, recorded, label);
    return dest.data();
}

// found 1 gives the recorded name, then the label; found 0 gives the label only and ignores
// recorded. A null name becomes NoName. So does a pair too long for the buffer, and then both
// names are replaced together. Format characters are copied as they are.
TEST(ReuseMessage, LabelsAndStandIns) {
    const std::string l484(484, 'L');
    const std::string l485(485, 'L');
    const std::string both484 =
        l484 + "\n\n開放されていません。\n\nまたは\n" + l484 + "\n初期化されていません。";
    const char *no_names =
        "NoName\n\n開放されていません。\n\nまたは\nNoName\n初期化されていません。";
    // l969 plus the fixed text and terminator fills the buffer exactly; l970 is one byte over.
    const std::string l969(MEM_ERROR_TEXT_SIZE - 1 - 24, 'L'); // 24: the fixed text
    const std::string l970 = l969 + "L";
    struct Case {
        int found;
        const char *recorded;
        const char *label;
        std::string expected;
    };
    const Case cases[] = {
        {1, "A", "B", "A\n\n開放されていません。\n\nまたは\nB\n初期化されていません。"},
        {1, nullptr, "B", "NoName\n\n開放されていません。\n\nまたは\nB\n初期化されていません。"},
        {1, "A", nullptr, "A\n\n開放されていません。\n\nまたは\nNoName\n初期化されていません。"},
        {1, nullptr, nullptr, no_names},
        {1, l484.c_str(), l484.c_str(), both484}, // the longest pair that always fits
        {1, l485.c_str(), l485.c_str(), no_names},
        {0, nullptr, "IMG", "IMG\n\n初期化されていません。"},
        {0, "ignored", nullptr, "NoName\n\n初期化されていません。"},
        {0, nullptr, l969.c_str(), l969 + "\n\n初期化されていません。"},
        {0, nullptr, l970.c_str(), "NoName\n\n初期化されていません。"},
        {1, "50%s", "^@", "50%s\n\n開放されていません。\n\nまたは\n^@\n初期化されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.substr(0, 40));
        EXPECT_EQ(reuse_message(c.found, c.recorded, c.label), c.expected);
    }
}

// Points the global check table at a zeroed four-entry array, so every entry starts free. TearDown
// detaches it so no later test keeps a pointer into a destroyed fixture.
class Statistics : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(table, 0, sizeof table);
        mem_check_table = table;
        mem_check_capacity = 4;
        g_app.mem_usage_peak = 0;
    }
    void TearDown() override {
        mem_check_table = nullptr;
        mem_check_capacity = 0;
    }
    MemCheckEntry table[4];
};

// Entries with a non-null first field count as live, and their sizes are summed on top of
// 0xC00000. The peak only rises: after entry 3 is freed, usage drops to + 100 but the peak stays
// at + 350.
TEST_F(Statistics, RecountSumsEntriesInUseAndKeepsThePeak) {
    int h1, h2;
    table[1] = MemCheckEntry{&h1, 100, nullptr, nullptr, 0};
    table[3] = MemCheckEntry{&h2, 250, nullptr, nullptr, 0};
    mem_recount();
    EXPECT_EQ(mem_live_blocks, 2u);
    EXPECT_EQ(mem_usage, 0xC00000u + 350);
    EXPECT_EQ(g_app.mem_usage_peak, 0xC00000u + 350);
    table[3] = MemCheckEntry{};
    mem_recount();
    EXPECT_EQ(mem_usage, 0xC00000u + 100);
    EXPECT_EQ(g_app.mem_usage_peak, 0xC00000u + 350);
    EXPECT_EQ(mem_find_entry(&h1), 1);
    EXPECT_EQ(mem_find_entry(&h2), -1);
    EXPECT_EQ(mem_find_entry(nullptr), -1); // free entries are no match
}

// The usage passes 2^31 here, so a signed comparison with the zero peak would not record it.
TEST_F(Statistics, PeakComparesUnsigned) {
    int h;
    table[0] = MemCheckEntry{&h, 0x7FFFFFFF, nullptr, nullptr, 0};
    mem_recount();
    EXPECT_EQ(mem_usage, 0xC00000u + 0x7FFFFFFFu);
    EXPECT_EQ(g_app.mem_usage_peak, 0xC00000u + 0x7FFFFFFFu); // above 2^31, still the peak
}

} // namespace
