// The build turns narrow literals into Shift-JIS; every text of the programs
// relies on it.
#include <gtest/gtest.h>
#include <string>

TEST(Charset, NarrowLiteralsAreShiftJis) {
    struct Case {
        const char *text;
        std::string bytes;
    } cases[] = {
        {"警告", "\x8C\x78\x8D\x90"},
        {"～", "\x81\x60"},
        {"ソ", "\x83\x5C"},
        {"　", "\x81\x40"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string(c.text), c.bytes) << c.bytes.size();
}
