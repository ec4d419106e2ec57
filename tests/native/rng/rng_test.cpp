// The generator's arithmetic at a fixed local time of 10:20:30.456, where the
// time sum is 27 + 10 + 20 + 30 + 456 = 543.
#include "clock_double.h"
#include "framework/globals.h"
#include "framework/rng.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

// Each test starts from a zeroed RngState, a zero rng_key and the clock double at 10:20:30.456.
// Any time sum is therefore 543 unless a test overwrites the clock fields.
class Rng : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_double_reset();
        rng_state = RngState{};
        // With rng_key equal to the zeroed last_key, mode 2 steps instead of reseeding.
        g_app.rng_key = 0;
    }
    static void set_counters(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
        rng_state.ctr_a = a;
        rng_state.ctr_b = b;
        rng_state.ctr_c = c;
        rng_state.ctr_d = d;
        rng_state.ctr_e = e;
    }
    static void expect_counters(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
        EXPECT_EQ(rng_state.ctr_a, a);
        EXPECT_EQ(rng_state.ctr_b, b);
        EXPECT_EQ(rng_state.ctr_c, c);
        EXPECT_EQ(rng_state.ctr_d, d);
        EXPECT_EQ(rng_state.ctr_e, e);
    }
};

// Mode 0 seeds the value. Each mode 2 call adds 10000, 1000, 100, 1 and 1 to the five counters. It
// then takes t = value + counter sum: an odd ctr_e gives (t >> 2) x 3 + sum, an even one gives (t
// >> 1) x 11 + sum. First step: t = 555819295 + 11102 = 555830397, so 138957599 x 3 + 11102 =
// 416883899.
TEST_F(Rng, StartupSequence) {
    EXPECT_EQ(rng_next(0), 555819295); // 0x2121211F
    const int32_t first = rng_next(2);
    EXPECT_EQ(first, 416883899); // ctr_e 1: the (x 3) branch
    const int32_t second = rng_next(2);
    // The counters now sum to 22204, so t = 416906103. (t >> 1) x 11 + 22204 = 2293005765, which
    // wraps to this negative 32-bit value.
    EXPECT_EQ(second, -2001961531); // ctr_e 2: the (x 11) branch
    expect_counters(20000, 2000, 200, 2, 2);
    // rng_reduce takes the value as unsigned modulo 0x1FFFFFF and subtracts 0x1000000. 416883899
    // mod 33554431 = 14230727, and 14230727 - 16777216 = -2546489.
    EXPECT_EQ(rng_reduce(first), -2546489);
    EXPECT_EQ(rng_reduce(second), -5472759);
}

TEST_F(Rng, SeedAndStirWithTheClock) {
    struct Case {
        int mode;
        int32_t value;
        int32_t expected;
    };
    // The mode 0 cases fit (value << 24) + 0x2121211F, so 1 adds 0x01000000 and -1 adds
    // 0xFF000000. Mode 1 is (value + 543) << 8, wrapping at 32 bits.
    const Case cases[] = {
        {0, 0, 555819295},
        {0, 1, 0x2221211F},
        {0, -1, 0x2021211F},         // the old value's top byte wraps away
        {1, 0, 139008},              // 543 x 256
        {1, 0x7FFFFFFF, 0x00021E00}, // (0x7FFFFFFF + 543) << 8, modulo 2^32
        {1, -543, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.value);
        rng_state = RngState{};
        rng_state.value = c.value;
        EXPECT_EQ(rng_next(c.mode), c.expected);
        EXPECT_EQ(rng_state.value, c.expected);
        // Seeding in either mode leaves all five counters at zero.
        expect_counters(0, 0, 0, 0, 0);
    }
}

TEST_F(Rng, TimeSumUsesMillisecondModulo33) {
    // Indices 4 to 7 are hour, minute, second and millisecond. 999 mod 33 is 9, the first term of
    // the sum.
    clock_double_fields[4] = 23; // 23:59:59.999: 9 + 23 + 59 + 59 + 999 = 1149
    clock_double_fields[5] = 59;
    clock_double_fields[6] = 59;
    clock_double_fields[7] = 999;
    EXPECT_EQ(rng_next(1), 1149 * 256);
}

TEST_F(Rng, StepsKeepTheSignWhenShifting) {
    struct Case {
        int32_t value;
        int32_t ctr_e;
        int32_t expected;
    };
    // Shifts keep the sign and round toward minus infinity. With -100000 and a counter sum of
    // 11102, t = -88898 and t >> 2 = -22225; times 3 plus 11102 gives -55573.
    const Case cases[] = {
        {-100000, 0, -55573},        // (x 3) branch on a negative sum
        {-100000, 1, -477836},       // (x 11) branch on a negative sum
        {0x7FFFFFF0, 1, 1073813900}, // the sum and the product wrap around
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        rng_state = RngState{};
        rng_state.value = c.value;
        rng_state.ctr_e = c.ctr_e;
        EXPECT_EQ(rng_next(2), c.expected);
    }
}

TEST_F(Rng, CountersWrapAboveTheirLimits) {
    const int32_t key = 0x1ABCD; // resets: 0xABCD, 0xBCD, 0xCD, 0xD, 0xD
    g_app.rng_key = key;
    struct Case {
        int32_t before[5];
        int32_t after[5];
    };
    // A counter resets only once the increment takes it past 100000, 10000, 1000, 100 or 100. Each
    // resets on its own, to the key's low 16, 12, 8, 4 and 4 bits.
    const Case cases[] = {
        {{90000, 9000, 900, 99, 99}, {100000, 10000, 1000, 100, 100}}, // at the limit: kept
        {{100000, 10000, 1000, 100, 100}, {43981, 3021, 205, 13, 13}}, // above: reset
        {{0, 0, 0, 0, 100}, {10000, 1000, 100, 1, 13}},
        {{0, 0, 0, 100, 0}, {10000, 1000, 100, 13, 1}},
        {{0, 0, 1000, 0, 0}, {10000, 1000, 205, 1, 1}},
        {{0, 10000, 0, 0, 0}, {10000, 3021, 100, 1, 1}},
        {{100000, 0, 0, 0, 0}, {43981, 1000, 100, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before[0] << "," << c.before[1] << "," << c.before[2]
                                        << "," << c.before[3] << "," << c.before[4]);
        rng_state = RngState{};
        rng_state.last_key = key;
        set_counters(c.before[0], c.before[1], c.before[2], c.before[3], c.before[4]);
        // last_key already equals rng_key, so this call steps rather than reseeds.
        rng_next(2);
        expect_counters(c.after[0], c.after[1], c.after[2], c.after[3], c.after[4]);
    }
}

TEST_F(Rng, WrappingStepUsesTheCountersBeforeTheReset) {
    g_app.rng_key = 0x1ABCD;
    rng_state.last_key = 0x1ABCD;
    set_counters(100000, 10000, 1000, 100, 100);
    // t = 110000 + 11000 + 1100 + 101 + 101 = 122302; (122302 >> 2) x 3 + t.
    EXPECT_EQ(rng_next(2), 214027);
}

// A new rng_key makes mode 2 load the key's masked bits into the counters and store the key in
// last_key, with no increment.
TEST_F(Rng, NewKeyReseedsWithoutStepping) {
    struct Case {
        int32_t value;
        int32_t key;
        int32_t expected;
        int32_t counters[5];
        int32_t next;
    };
    const Case cases[] = {
        {1000, 0x12345678, 36360, {22136, 1656, 120, 8, 8}, 88571},
        {-200000, -1, -197604, {65535, 4095, 255, 15, 15}, -560217},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        rng_state = RngState{};
        rng_state.value = c.value;
        set_counters(1, 2, 3, 4, 5);
        g_app.rng_key = c.key;
        EXPECT_EQ(rng_next(2), c.expected);
        EXPECT_EQ(rng_state.last_key, c.key);
        expect_counters(c.counters[0], c.counters[1], c.counters[2], c.counters[3], c.counters[4]);
        // First case: the counters become 32136, 2656, 220, 9 and 9 (sum 35030), so t = 71390.
        // ctr_e is odd, so (71390 >> 2) x 3 + 35030 = 88571.
        EXPECT_EQ(rng_next(2), c.next); // the same key again: a plain step
    }
}

// Modes other than 0, 1 and 2 return the current value and leave every field unchanged, including
// counters and last_key.
TEST_F(Rng, OtherModesChangeNothing) {
    rng_state.value = 0x2121211F;
    set_counters(10, 20, 30, 40, 41);
    rng_state.last_key = 7; // differs from rng_key: only mode 2 would re-key
    const RngState before = rng_state;
    for (int mode : {3, -1, 99}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(rng_next(mode), 0x2121211F);
        EXPECT_EQ(std::memcmp(&rng_state, &before, sizeof before), 0);
    }
}

TEST_F(Rng, ReduceCoversTheWholeUnsignedRange) {
    struct Case {
        int32_t r;
        int32_t reduced;
    };
    // Remainders run from 0 to 0x1FFFFFE, so results span -16777216 to 16777214.
    const Case cases[] = {
        {0, -16777216},         {-1, -16777089}, // 0xFFFFFFFF mod 0x1FFFFFF is 127
        {0x1FFFFFE, 16777214},                   // the largest result
        {0x1FFFFFF, -16777216}, {416883899, -2546489}, {-2001961531, -5472759},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rng_reduce(c.r), c.reduced) << c.r;
    }
}

} // namespace
