// The clock routines on the platform's local time and tick count.
#include "framework/globals.h"
#include "framework/rng.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The local time is read before and after clock_now_fields, retrying up to 20 times until the two
// readings match to the millisecond, so that all eight fields can be compared with one known time.
TEST(Clock, FieldsAreTheLocalTime) {
    // Starting at -1 makes a field that is never written show up as a mismatch.
    int32_t f[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    SYSTEMTIME before, after;
    for (int attempt = 0; attempt < 20; ++attempt) {
        GetLocalTime(&before);
        clock_now_fields(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7]);
        GetLocalTime(&after);
        if (memcmp(&before, &after, sizeof before) == 0) {
            break;
        }
    }
    ASSERT_EQ(memcmp(&before, &after, sizeof before), 0) << "the clock never held still";
    const int32_t expected[8] = {before.wYear,      before.wMonth,       before.wDay,
                                 before.wDayOfWeek, before.wHour,        before.wMinute,
                                 before.wSecond,    before.wMilliseconds};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f[i], expected[i]) << i;
    }
}

TEST(Clock, NullFieldsAreSkipped) {
    int32_t minute = -1;
    clock_now_fields(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Only the minute pointer is given here, so only that field can be written. The all-null call
    // before it must simply return.
    clock_now_fields(nullptr, nullptr, nullptr, nullptr, nullptr, &minute, nullptr, nullptr);
    EXPECT_GE(minute, 0);
    EXPECT_LE(minute, 59);
}

TEST(Clock, TickRecordStoresAndReturnsTheTickCount) {
    uint32_t stored = 0;
    const DWORD before = GetTickCount();
    const uint32_t tick = clock_tick_record(&stored);
    const DWORD after = GetTickCount();
    EXPECT_EQ(stored, tick);
    // Unsigned differences survive a wrap of the tick count. For example, with before 0xFFFFFFF0,
    // tick 5 and after 10, tick - before is 21 and after - before is 26.
    EXPECT_LE(tick - before, after - before); // wrap-safe: before <= tick <= after
    // A null pointer still gets the count returned, and it is no earlier than the first.
    EXPECT_GE(clock_tick_record(nullptr) - before, tick - before);
}

TEST(Clock, SeedReadsTheLocalTime) {
    // Mode 0 from a zero value is the time sum times 0x01010101.
    for (int attempt = 0; attempt < 20; ++attempt) {
        SYSTEMTIME before, after;
        GetLocalTime(&before);
        // Zeroing the state makes each attempt start from the zero value that the expected formula
        // assumes.
        rng_state = RngState{};
        const uint32_t value = static_cast<uint32_t>(rng_next(0));
        GetLocalTime(&after);
        if (memcmp(&before, &after, sizeof before) != 0) {
            continue;
        }
        // For example, at 10:20:30.045, 45 % 33 is 12, and the sum 12 + 10 + 20 + 30 + 45 is 117
        // (0x75), so the expected value is 0x75757575.
        const uint32_t s = before.wMilliseconds % 33u + before.wHour + before.wMinute +
                           before.wSecond + before.wMilliseconds;
        EXPECT_EQ(value, s * 0x01010101u);
        return;
    }
    FAIL() << "the clock never held still";
}

} // namespace
