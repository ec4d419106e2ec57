#include <gtest/gtest.h>

#include <string>

#include "framework/globals.h"
#include "launcher/panel.h"
#include "launcher/settings.h"

namespace {

struct SwitchCase {
    std::string command_line;
    int expected;
};

int scan(const std::string &command_line) {
    std::string copy = command_line;
    g_app.command_line = &copy[0];
    g_panel.start_switch = 7;
    int result = panel_scan_start_switch();
    EXPECT_EQ(result, g_panel.start_switch);
    g_app.command_line = nullptr;
    return result;
}

TEST(PanelScanStartSwitch, FindsTheSwitchAnywhereInAnyCase) {
    const SwitchCase cases[] = {
        {"/START", 1},
        {"/start", 1},
        {"/sTaRt", 1},
        {"-x/STARTUP", 1},
        {"game /Start other", 1},
        {"x/START", 1},
        {"/STAR", 0},
        {"/STAR T", 0},
        {"START", 0},
        {"", 0},
        {"\\START", 0},
        // Full-width letters are no switch.
        {"／ＳＴＡＲＴ", 0},
        // 0x81 is a lead byte: it takes the slash as its second byte.
        {"\x81/START", 0},
        {"\x81/START /START", 1},
        // A whole two-byte character before the switch does not hide it.
        {"\x81\x40/START", 1},
        {"ソ/START", 1},
        // Half-width katakana are single bytes.
        {"\xB1/START", 1},
        {"\xE0/START", 0},
        {"\xFD/START", 0},
        {"\xFE/START", 1},
        // A lead byte right before the end.
        {"/STAR\x81", 0},
        {"\x81", 0},
    };
    for (const SwitchCase &c : cases)
        EXPECT_EQ(scan(c.command_line), c.expected) << c.command_line;
}

TEST(PanelScanStartSwitch, OnlyTheFirst1023BytesAreScanned) {
    const std::string fits = std::string(1017, 'a') + "/START";
    ASSERT_EQ(fits.size(), 1023u);
    EXPECT_EQ(scan(fits), 1);
    EXPECT_EQ(scan(fits + "xyz"), 1);
    EXPECT_EQ(scan(std::string(1018, 'a') + "/START"), 0);
    EXPECT_EQ(scan(std::string(5000, 'a') + "/START"), 0);
}

TEST(PanelScanStartSwitch, NoCommandLine) {
    g_app.command_line = nullptr;
    g_panel.start_switch = 1;
    EXPECT_EQ(panel_scan_start_switch(), 0);
    EXPECT_EQ(g_panel.start_switch, 0);
}

} // namespace
