// Which GDI call draws an image into an area, and at what size.
#include <gtest/gtest.h>
#include <cstring>
#include "image/dib.h"

// When the image fits, enlarge_mode 0 draws it at its own size, 2 fits it keeping proportions and
// any other value stretches it to the area; when a side exceeds the area, reduce_mode chooses
// alike except that 0 sets it at the area's size. Example: 300×200 in 256×256 with reduce 2 gives
// 256 wide and 200·256/300 = 170.67, truncated to 170.
TEST(DibPlan, ChoosesTheCallAndItsSize) {
    const int NONE = DIB_CALL_NONE, SET = DIB_CALL_SET, STRETCH = DIB_CALL_STRETCH;
    struct Case {
        int32_t iw, ih, w, h;
        int enlarge, reduce;
        int call;
        int32_t width, height;
    } cases[] = {
        // The area holds the image.
        {200, 100, 256, 256, 0, 0, SET, 200, 100},
        {256, 256, 256, 256, 1, 0, SET, 256, 256}, // same size: never stretched
        {256, 256, 256, 256, 2, 0, SET, 256, 256},
        {200, 100, 256, 256, 1, 0, STRETCH, 256, 256},
        {200, 100, 256, 256, 7, 0, STRETCH, 256, 256}, // any other mode is 1
        {200, 100, 256, 256, -1, 0, STRETCH, 256, 256},
        {100, 50, 300, 300, 2, 0, STRETCH, 300, 150},
        {50, 100, 300, 300, 2, 0, STRETCH, 150, 300},
        {100, 100, 200, 200, 2, 0, STRETCH, 200, 200}, // a tie keeps the width
        {256, 100, 256, 256, 2, 0, STRETCH, 256, 100},
        {200, 100, 256, 256, 0, 2, SET, 200, 100}, // reduce_mode does not matter here
        // The area cuts the image.
        {300, 200, 256, 256, 0, 2, STRETCH, 256, 170},
        {300, 200, 256, 256, 0, 0, SET, 256, 256},
        {300, 200, 256, 256, 0, 1, STRETCH, 256, 256},
        {300, 200, 256, 256, 0, 5, STRETCH, 256, 256},
        {300, 100, 256, 256, 0, 0, SET, 256, 256}, // narrower though higher
        {300, 100, 256, 256, 2, 2, STRETCH, 256, 85},
        {100, 300, 256, 256, 1, 2, STRETCH, 85, 256},
        {257, 10, 256, 256, 1, 2, STRETCH, 256, 9},
        // Fit with a side that is not positive draws nothing.
        {0, 10, 256, 256, 2, 0, NONE, 256, 256},
        {10, 0, 256, 256, 2, 0, NONE, 256, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " in " << c.w << "x" << c.h
                                        << " modes " << c.enlarge << "," << c.reduce);
        DibDrawPlan plan = dib_plan_draw(c.iw, c.ih, c.w, c.h, c.enlarge, c.reduce);
        EXPECT_EQ(plan.call, c.call);
        // A plan that draws nothing has no size to check.
        if (plan.call != NONE) {
            EXPECT_EQ(plan.width, c.width);
            EXPECT_EQ(plan.height, c.height);
        }
    }
}

// dib_fit keeps proportions and truncates: 2^24×1 in 2^30 gives height 2^30/2^24 = 64, though the
// product 2^24·2^30 exceeds 32 bits. A side that is not positive returns 0 and leaves the area as
// it was.
TEST(DibPlan, FitTruncatesAndNeverOverflows) {
    struct Case {
        int32_t iw, ih, w, h;
        int result;
        int32_t width, height;
    } cases[] = {
        {3, 2, 256, 256, 1, 256, 170}, // 512/3 = 170.67
        {2, 3, 256, 256, 1, 170, 256},
        {1 << 24, 1, 1 << 30, 1 << 30, 1, 1 << 30, 64}, // products beyond 32 bits
        {1, 1 << 24, 1 << 30, 1 << 30, 1, 64, 1 << 30},
        {-5, 10, 100, 100, 0, 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih);
        int32_t w = c.w, h = c.h;
        EXPECT_EQ(dib_fit(c.iw, c.ih, &w, &h), c.result);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(DibInfoHeader, DescribesTopFirst32BitRows) {
    DibInfoHeader h;
    // The 0xCC fill makes any field left unwritten show up.
    memset(&h, 0xCC, sizeof h);
    EXPECT_EQ(dib_make_info_header(&h, 300, 200), &h);
    EXPECT_EQ(sizeof h, 40u);
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 300);
    // The negative height marks rows stored top row first; size_image is 300 × 200 × 4 = 240000
    // bytes.
    EXPECT_EQ(h.height, -200);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bit_count, 32);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.size_image, 300u * 200 * 4);
    EXPECT_EQ(h.x_pels_per_meter, 0);
    EXPECT_EQ(h.y_pels_per_meter, 0);
    EXPECT_EQ(h.clr_used, 0u);
    EXPECT_EQ(h.clr_important, 0u);
}
