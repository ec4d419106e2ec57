#include <gtest/gtest.h>

#include "checker/output/report.h"
#include "checker/script/script_bytes.h"
#include "checker/text/encoding.h"
#include "checker/text/sjis.h"

#include <cstring>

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

TEST(Report, JsonStringsAreValidUtf8WithTheBytesRecoverable) {
    struct Case {
        std::string text, json;
    } cases[] = {
        {"a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
        {u8"ヴェ\u00e9", u8"\"ヴェ\u00e9\""},               // well-formed UTF-8 stays as it is
        {"dir\xff/x", "\"dir\\udcff/x\""},                  // a byte that is no UTF-8
        {"\x83\x94\x83\x46", "\"\\udc83\\udc94\\udc83F\""}, // Shift-JIS bytes
        {"\xe3\x82", "\"\\udce3\\udc82\""},                 // a cut sequence
        {"\xc0\xaf", "\"\\udcc0\\udcaf\""},                 // an overlong form
        {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},      // a surrogate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(report_json_string(c.text), c.json);
    }
}

TEST(Report, TextLinesWithAndWithoutColour) {
    Findings findings;
    finding_add(&findings, RULE_INI_KEY_EMPTY, "dir/Start.ini", 3, "bad", "one\n\ntwo");
    finding_add(&findings, RULE_UNINSTALLER_ESCAPED, "dir/Start.bmp", 0, "fine");
    finding_add_at(&findings, RULE_SCRIPT_NUL, "dir/lexmend.dat", 9, 17, "nul");
    EXPECT_EQ(report_text(findings, false), "dir/Start.ini:3:1: error: bad [ini-key-empty]\n"
                                            "    player sees: \"one\n\n      two\"\n"
                                            "dir/Start.bmp:1:1: note: fine [uninstaller-escaped]\n"
                                            "dir/lexmend.dat:9:17: warning: nul [script-nul]\n");
    const std::string coloured = report_text(findings, true);
    EXPECT_EQ(coloured.substr(0, coloured.find('\n')),
              "dir/Start.ini:3:1: \033[1;31merror\033[0m: bad [ini-key-empty]");
    EXPECT_EQ(report_summary(findings), "3 findings: 1 error, 1 warning, 1 note");
    EXPECT_EQ(finding_exit_code(findings), 2);
    findings.erase(findings.begin());
    findings.pop_back();
    EXPECT_EQ(finding_exit_code(findings), 0); // notes alone
    EXPECT_EQ(report_summary(findings), "1 finding: 1 note");
    EXPECT_EQ(report_summary(Findings()), "no findings");
}

// Bytes from the files never reach the terminal as control characters.
TEST(Report, ControlCharactersAreShownEscaped) {
    Findings findings;
    finding_add(&findings, RULE_SCRIPT_NO_VALUE, "a\x1b[2Jb", 2, "key \"x\ty\r\x7f\"",
                "line\n\x1b]0;title\x07" + std::string(u8"\u009b"));
    EXPECT_EQ(report_text(findings, false),
              "a\\x1B[2Jb:2:1: warning: key \"x\\ty\\r\\x7F\" [script-no-value]\n"
              "    player sees: \"line\n      \\x1B]0;title\\x07\\u009B\"\n");
}

TEST(Report, PathsAsUris) {
    struct Case {
        const char *path, *uri;
    } cases[] = {
        {"/home/a b/Start.ini", "file:///home/a%20b/Start.ini"},
        {"Z:\\titles\\x\\Start.ini", "file:///Z:/titles/x/Start.ini"},
        {"rel/lexmend.dat", "rel/lexmend.dat"},
        {"\\\\srv\\share\\Start.ini", "file://srv/share/Start.ini"},
        {"t/\xff#%.ini", "t/%FF%23%25.ini"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(report_uri(c.path), c.uri);
}

TEST(Rules, IdsAreUniqueAndFound) {
    for (int i = 0; i < RULE_COUNT; ++i) {
        const char *id = rule_info(static_cast<Rule>(i)).id;
        Rule found;
        ASSERT_TRUE(rule_find(id, strlen(id), &found)) << id;
        EXPECT_EQ(found, i) << id;
    }
    Rule none;
    EXPECT_FALSE(rule_find("ini-key", 7, &none));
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

TEST(Encoding, GuessedFromTheBytes) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        size_t sign;
    } cases[] = {
        {"", ENCODING_SHIFT_JIS, 0},
        {"[A]\r\nB=c\r\n", ENCODING_SHIFT_JIS, 0},             // ASCII is both
        {"T=\x83\x94\x83\x46\x83\x8b", ENCODING_SHIFT_JIS, 0}, // ヴェル in Shift-JIS
        {"T=\xe3\x83\xb4\xe3\x82\xa7", ENCODING_UTF8, 2},      // ヴェ in UTF-8
        {"T=\xe3\x83\xb4\xff", ENCODING_SHIFT_JIS, 0},         // not well-formed UTF-8
        {"\xef\xbb\xbfT=x", ENCODING_UTF8_MARK, 0},
        {"\xff\xfeT\0=\0", ENCODING_UTF16LE_MARK, 0},
        {"\xfe\xff\0T\0=", ENCODING_UTF16BE_MARK, 0},
        {std::string("T\0=\0x\0\r\0\n\0", 10), ENCODING_UTF16LE, 1},
        {std::string("\0T\0=\0x\0\r\0\n", 10), ENCODING_UTF16BE, 0},
        {std::string("ab\0cd", 5), ENCODING_SHIFT_JIS, 0}, // one NUL is no UTF-16
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const EncodingGuess guess =
            encoding_guess(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(guess.encoding, c.encoding);
        EXPECT_EQ(guess.sign, c.sign);
    }
}
