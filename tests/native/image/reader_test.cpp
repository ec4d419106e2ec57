// The decoder's only access to file bytes.
#include <gtest/gtest.h>
#include "image/dib_reader.h"

// A range is present only when offset + n ≤ 6; an empty range at the end counts, and offsets or
// lengths near 2^32 or 2^64 must be refused rather than wrap in the sum.
TEST(DibReader, ChecksEveryRangeAgainstTheSize) {
    static const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    DibReader r = dib_reader(bytes, 6);
    struct Case {
        uint64_t offset, n;
        int has;
    } cases[] = {
        {0, 6, 1},
        {0, 7, 0},
        {5, 1, 1},
        {6, 0, 1},
        {6, 1, 0},
        {7, 0, 0},
        {2, 4, 1},
        {3, 4, 0},
        {0xFFFFFFFFu, 2, 0},
        {2, 0xFFFFFFFFu, 0},
        {0xFFFFFFFFFFFFFFFFull, 2, 0},
        {2, 0xFFFFFFFFFFFFFFFFull, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dib_reader_has(&r, c.offset, c.n), c.has) << c.offset << "+" << c.n;
}

// Reads are little-endian and all-or-nothing: a value not wholly inside gives 0, e.g. a u16 at 5
// needs byte 6. The i32 read keeps the same bits, negative here since the top bit is set.
TEST(DibReader, LoadsLittleEndianAndGivesZeroPastTheEnd) {
    static const unsigned char bytes[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x86};
    DibReader r = dib_reader(bytes, 6);
    EXPECT_EQ(dib_read_u8(&r, 5), 0x86);
    EXPECT_EQ(dib_read_u8(&r, 6), 0);
    EXPECT_EQ(dib_read_u16(&r, 0), 0x2211);
    EXPECT_EQ(dib_read_u16(&r, 4), 0x8655);
    EXPECT_EQ(dib_read_u16(&r, 5), 0);
    EXPECT_EQ(dib_read_u32(&r, 2), 0x86554433u);
    EXPECT_EQ(dib_read_u32(&r, 3), 0u);
    EXPECT_EQ(dib_read_i32(&r, 2), int32_t(0x86554433u));

    unsigned char out[4] = {9, 9, 9, 9};
    // A partial range copies nothing and returns 0.
    EXPECT_EQ(dib_read_bytes(&r, 3, out, 4), 0);
    EXPECT_EQ(out[0], 9); // nothing copied
    EXPECT_EQ(dib_read_bytes(&r, 2, out, 4), 1);
    EXPECT_EQ(out[3], 0x86);
}

TEST(DibReader, NullDataHoldsNothing) {
    // Null data holds nothing whatever size it is given.
    DibReader r = dib_reader(nullptr, 100);
    EXPECT_EQ(dib_reader_has(&r, 0, 1), 0);
    EXPECT_EQ(dib_read_u32(&r, 0), 0u);
}
