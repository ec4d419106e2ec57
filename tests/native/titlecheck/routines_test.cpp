#include <gtest/gtest.h>

#include "checker/output/report.h"
#include "checker/script/script_bytes.h"
#include "checker/text/sjis.h"

TEST(Sjis, FirstInvalidByte) {
    struct Case {
        std::string text;
        size_t expected;
    } cases[] = {
        {"", std::string::npos},
        {"plain ASCII", std::string::npos},
        {"\x82\xA0\x81\x5C\xB1", std::string::npos}, // two-byte, 0x5C second byte, half-width kana
        {"\x82", 0},                                 // lead byte at the end
        {"a\x82\x20", 1},                            // second byte out of range
        {"\x80", 0},
        {"\xA0", 0},
        {"\xFD\x40", 0},
        {"ab\xFF", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sjis_first_invalid(c.text), c.expected);
    }
}

TEST(Report, JsonStringsAreEscaped) {
    EXPECT_EQ(report_json_string("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
}

TEST(Report, TextLinesWithAndWithoutColour) {
    Findings findings;
    finding_add(&findings, "dir/Start.ini", 3, FINDING_ERROR, "bad", "one\n\ntwo");
    finding_add(&findings, "dir/Start.bmp", 0, FINDING_NOTE, "fine");
    EXPECT_EQ(report_text(findings, false),
              "dir/Start.ini:3: error: bad\n    player sees: \"one\n\n      two\"\n"
              "dir/Start.bmp: note: fine\n");
    EXPECT_EQ(
        report_text(findings, true),
        "dir/Start.ini:3: \033[1;31merror\033[0m: bad\n    player sees: \"one\n\n      two\"\n"
        "dir/Start.bmp: \033[1;36mnote\033[0m: fine\n");
    EXPECT_EQ(finding_exit_code(findings), 2);
    findings.erase(findings.begin());
    EXPECT_EQ(finding_exit_code(findings), 0); // notes alone
}

TEST(ScriptBytes, LineOfAReadPosition) {
    const std::string text = "a\nbb\n\nc";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    struct Case {
        long offset;
        int line;
    } cases[] = {{0, 1}, {2, 1}, {5, 2}, {6, 3}, {7, 4}, {100, 4}};
    for (const Case &c : cases)
        EXPECT_EQ(script_line_at(script_line_feeds(bytes), c.offset), c.line) << c.offset;
}
