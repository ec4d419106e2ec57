// The start picture on the panel: drawn at its own size, 8 pixels below the
// top of the client area and centred on a 256-pixel-wide area.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/start/start_support.h"

namespace {

std::string picture_title() {
    static int counter = 0;
    char buf[96];
    snprintf(buf, sizeof buf, "launcher-picture-%lu-%d", GetCurrentProcessId(), ++counter);
    return buf;
}

// The client area's size with the dialog font the prefix maps.
const int kClientWidth = 271;
const int kClientHeight = 392;

struct Shown {
    RobotProcess p;
    RobotGuard guard{&p};
    HWND panel = nullptr;
    RobotPixels pixels;
    int area_x = 0; // left edge of the 256-pixel area in the client area
};

// Opens a panel with the given Start.bmp and captures its client area.
bool show(const Install &in, Shown *s) {
    std::vector<SeenBox> boxes;
    if (!robot_start(in.exe_path().c_str(), "", in.program().c_str(), &s->p))
        return false;
    s->panel = boxes_until_panel(s->p, &boxes);
    if (!s->panel || !boxes.empty() || !robot_settle(s->panel))
        return false;
    if (!robot_capture(s->panel, &s->pixels))
        return false;
    // The panel is laid out with the prefix's font mapping (README): its
    // client area holds the whole 256-pixel picture area.
    EXPECT_EQ(s->pixels.width, kClientWidth);
    EXPECT_EQ(s->pixels.height, kClientHeight);
    s->area_x = (s->pixels.width - 256) / 2;
    return true;
}

Layout picture_layout(const std::string &picture) {
    Layout l;
    l.title = ini(picture_title());
    l.shortcut = ini("link");
    l.icon = ini("game.ico");
    l.manual = ini("manual.txt");
    l.exe = ini("game.exe");
    l.picture = picture;
    return l;
}

// Every picture pixel (px, py) for which dest gives a client position must
// show the picture's colour there; one that falls outside the client area is
// not shown at all and counts as a mismatch too. Counts the mismatches.
template <class Map> int mismatches(const Shown &s, int w, int h, Map dest) {
    int bad = 0;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            int cx, cy;
            if (!dest(px, py, &cx, &cy))
                continue;
            if (cx < 0 || cy < 0 || cx >= s.pixels.width || cy >= s.pixels.height) {
                if (bad++ < 5)
                    ADD_FAILURE() << "picture (" << px << "," << py << ") falls at (" << cx << ","
                                  << cy << "), outside the client area of " << s.pixels.width
                                  << " x " << s.pixels.height;
                continue;
            }
            if (s.pixels.pixel(cx, cy) != picture_colour(px, py) && bad++ < 5)
                ADD_FAILURE() << "picture (" << px << "," << py << ") at (" << cx << "," << cy
                              << "): " << std::hex << s.pixels.pixel(cx, cy) << " wanted "
                              << picture_colour(px, py);
        }
    }
    return bad;
}

TEST(StartPicture, DrawnAtItsOwnSizeInTheCentredArea) {
    Install in(picture_layout(make_picture(200, 100)));
    ASSERT_TRUE(in.ok());
    Shown s;
    ASSERT_TRUE(show(in, &s));
    auto at = [&](int px, int py, int *cx, int *cy) {
        *cx = s.area_x + px;
        *cy = 8 + py;
        return true;
    };
    EXPECT_EQ(mismatches(s, 200, 100, at), 0);
    // Outside the picture the dialog's own background stays.
    unsigned background = s.pixels.pixel(s.pixels.width - 1, 0);
    EXPECT_EQ(s.pixels.pixel(s.area_x + 100, 7), background);
    EXPECT_EQ(s.pixels.pixel(s.area_x + 100, 108), background);

    // A repaint draws the same picture again.
    RedrawWindow(s.panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ASSERT_TRUE(robot_settle(s.panel));
    ASSERT_TRUE(robot_capture(s.panel, &s.pixels));
    EXPECT_EQ(mismatches(s, 200, 100, at), 0);

    robot_press(s.panel, kCancel);
    DWORD code = 99;
    EXPECT_TRUE(robot_wait_exit(s.p, kStartLimit, &code));
    EXPECT_EQ(code, 0u);
}

TEST(StartPicture, LargerPictureIsCutToTheAreaNotScaled) {
    // 300 x 300 in a 256 x 256 area with the own-size mode: one call with the
    // area's size and all 300 scan lines. Wine then shows the picture's last
    // 256 rows, the last row on the area's last row, from the first column.
    Install in(picture_layout(make_picture(300, 300)));
    ASSERT_TRUE(in.ok());
    Shown s;
    ASSERT_TRUE(show(in, &s));
    auto at = [&](int px, int py, int *cx, int *cy) {
        if (px >= 256 || py < 300 - 256)
            return false;
        *cx = s.area_x + px;
        *cy = 8 + py - (300 - 256);
        return true;
    };
    EXPECT_EQ(mismatches(s, 300, 300, at), 0);
    robot_press(s.panel, kCancel);
    EXPECT_TRUE(robot_wait_exit(s.p, kStartLimit, nullptr));
}

TEST(StartPicture, NoPictureLeavesTheBackground) {
    Install in(picture_layout(""));
    ASSERT_TRUE(in.ok());
    Shown s;
    ASSERT_TRUE(show(in, &s));
    unsigned background = s.pixels.pixel(s.pixels.width - 1, 0);
    int other = 0;
    for (int y = 8; y < 8 + 100 && y < s.pixels.height; ++y)
        for (int x = 0; x < s.pixels.width; ++x)
            other += s.pixels.pixel(x, y) != background;
    EXPECT_EQ(other, 0);
    robot_press(s.panel, kCancel);
    EXPECT_TRUE(robot_wait_exit(s.p, kStartLimit, nullptr));
}

} // namespace
