// The Wine environment the Windows tests run in: code page 932 and Shift-JIS
// literals, so that texts round-trip through the ANSI calls byte for byte.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

TEST(WineEnvironment, AnsiCodePageIs932) {
    EXPECT_EQ(GetACP(), 932u);
}

TEST(WineEnvironment, ShiftJisRoundTripsThroughWideText) {
    const char *text = "警告ソ";
    wchar_t wide[16] = {};
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 16), 0);
    EXPECT_EQ(wide[0], 0x8B66); // 警
    EXPECT_EQ(wide[2], 0x30BD); // ソ
}
