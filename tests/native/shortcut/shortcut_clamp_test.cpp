/*
 * Checks shortcut_clamp_sizing, which keeps a rectangle's width and height between a minimum and a
 * maximum while one edge code is dragged. Codes 1 to 8 select left, right, top, top left, top
 * right, bottom, bottom left and bottom right. Any other code leaves the rectangle as it was. Only
 * the dragged sides move, so the opposite sides stay fixed. Each case copies its input, clamps it
 * and compares all four sides.
 */
#include <gtest/gtest.h>
#include <climits>
#include "launcher/shortcut.h"

namespace {

bool same(const ShortcutRect &a, const ShortcutRect &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct ClampCase {
    const char *what;
    int edge;
    ShortcutRect in;
    int min_w, min_h, max_w, max_h;
    ShortcutRect expected;
};

// The array reference lets N follow each table's size, so no count is written by hand.
template <size_t N> void check(const ClampCase (&cases)[N]) {
    for (const ClampCase &c : cases) {
        ShortcutRect r = c.in;
        shortcut_clamp_sizing(c.edge, &r, c.min_w, c.min_h, c.max_w, c.max_h);
        EXPECT_TRUE(same(c.expected, r))
            << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

// The start rectangle (100,50)-(130,60) is 30 wide and 10 high; limits are
// 40..200 by 20..100, so both extents grow to their minimum.
TEST(ShortcutClampSizing, MovesOnlyTheDraggedSides) {
    const ShortcutRect small = {100, 50, 130, 60};
    const ClampCase cases[] = {
        {"left", 1, small, 40, 20, 200, 100, {90, 50, 130, 60}},
        {"right", 2, small, 40, 20, 200, 100, {100, 50, 140, 60}},
        {"top", 3, small, 40, 20, 200, 100, {100, 40, 130, 60}},
        {"top left", 4, small, 40, 20, 200, 100, {90, 40, 130, 60}},
        {"top right", 5, small, 40, 20, 200, 100, {100, 40, 140, 60}},
        {"bottom", 6, small, 40, 20, 200, 100, {100, 50, 130, 70}},
        {"bottom left", 7, small, 40, 20, 200, 100, {90, 50, 130, 70}},
        {"bottom right", 8, small, 40, 20, 200, 100, {100, 50, 140, 70}},
        {"edge 0", 0, small, 40, 20, 200, 100, small},
        {"edge 9", 9, small, 40, 20, 200, 100, small},
        {"edge -1", -1, small, 40, 20, 200, 100, small},
    };
    check(cases);
}

// An inverted rectangle has a negative width and grows to the minimum from its fixed left and top.
// A negative left moves further left, from -300 to -330.
TEST(ShortcutClampSizing, ShrinksToTheMaximumAndKeepsFittingSizes) {
    const ShortcutRect big = {0, 0, 500, 300};  // too large both ways
    const ShortcutRect fits = {10, 10, 60, 40}; // 50 x 30, within the limits
    const ClampCase cases[] = {
        {"big left", 1, big, 40, 20, 200, 100, {300, 0, 500, 300}},
        {"big right", 2, big, 40, 20, 200, 100, {0, 0, 200, 300}},
        {"big top", 3, big, 40, 20, 200, 100, {0, 200, 500, 300}},
        {"big top left", 4, big, 40, 20, 200, 100, {300, 200, 500, 300}},
        {"big top right", 5, big, 40, 20, 200, 100, {0, 200, 200, 300}},
        {"big bottom", 6, big, 40, 20, 200, 100, {0, 0, 500, 100}},
        {"big bottom left", 7, big, 40, 20, 200, 100, {300, 0, 500, 100}},
        {"big bottom right", 8, big, 40, 20, 200, 100, {0, 0, 200, 100}},
        {"fits bottom right", 8, fits, 40, 20, 200, 100, fits},
        {"fits top left", 4, fits, 40, 20, 200, 100, fits},
        {"exact minimum", 8, {0, 0, 40, 20}, 40, 20, 200, 100, {0, 0, 40, 20}},
        {"exact maximum", 4, {0, 0, 200, 100}, 40, 20, 200, 100, {0, 0, 200, 100}},
        {"inverted rectangle", 8, {100, 100, 50, 50}, 40, 20, 200, 100, {100, 100, 140, 120}},
        {"negative coordinates", 1, {-300, -20, -290, 5}, 40, 20, 200, 100, {-330, -20, -290, 5}},
    };
    check(cases);
}

// The maximum is applied last, so top left from 400 x 400 ends at 350, 370. In the right case only
// the width is clamped; the height of 70 is not on a dragged side and stays.
TEST(ShortcutClampSizing, MaximumWinsOverALargerMinimum) {
    const ClampCase cases[] = {
        // min 80x60 > max 50x30: the result is the maximum, whatever the size was
        {"small, bottom right", 8, {0, 0, 10, 10}, 80, 60, 50, 30, {0, 0, 50, 30}},
        {"large, top left", 4, {0, 0, 400, 400}, 80, 60, 50, 30, {350, 370, 400, 400}},
        {"between, right", 2, {0, 0, 70, 70}, 80, 60, 50, 30, {0, 0, 50, 70}},
    };
    check(cases);
}

TEST(ShortcutClampSizing, ExtremeRectanglesDoNotOverflow) {
    // Width and height beyond 32 bits must clamp, not wrap (the sanitizer
    // traps signed overflow).
    ShortcutRect r = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    shortcut_clamp_sizing(8, &r, 40, 20, 200, 100);
    // The true width, 2^32 - 1, clamps to 200, so right becomes left + 200 and bottom becomes top
    // + 100.
    EXPECT_TRUE(same(ShortcutRect{INT32_MIN, INT32_MIN, INT32_MIN + 200, INT32_MIN + 100}, r));
}

} // namespace
