#include <gtest/gtest.h>

#include "checker/output/report.h"
#include "checker/script/script_bytes.h"
#include "checker/script/script_lone_cr.h"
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
                                            "    player sees: \"one\n      \n      two\"\n"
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

TEST(ScriptBytes, LinesAsTheReaderSplitsThem) {
    struct Case {
        std::string bytes;
        std::vector<std::string> texts;
        std::vector<bool> ended;
        size_t stop;
    } cases[] = {
        {"", {}, {}, 0},
        {"a\r\nb\n", {"a", "b"}, {true, true}, 5},
        {"a\rb", {"a\rb"}, {false}, 3},    // a lone CR stays in the line
        {"a\r", {"a\r"}, {false}, 2},      // kept at the end: no line feed follows
        {"a\n\x1A b\n", {"a"}, {true}, 2}, // Ctrl-Z ends the reading
        {"\n\n", {"", ""}, {true, true}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        std::vector<std::string> texts;
        std::vector<bool> ended;
        int expected_number = 0;
        const size_t stop = script_each_line(bytes, [&](const ScriptLine &l) {
            EXPECT_EQ(l.number, ++expected_number);
            texts.push_back(l.text);
            ended.push_back(l.ended);
        });
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(stop, c.stop);
    }
}

// Columns count characters: two two-byte characters stand before the CR.
TEST(ScriptBytes, LoneCarriageReturnColumnInCharacters) {
    const std::string text = "\x82\xCD\x82\xA2 = A\rB\r\n"; // はい = A<CR>B
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::vector<ScriptByteFinding> found = script_lone_cr_findings(bytes);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].column, 7);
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
        {std::string("\xff\xfe\0\0T\0\0\0", 8), ENCODING_UTF32LE_MARK, 0},
        {std::string("\0\0\xfe\xff\0\0\0T", 8), ENCODING_UTF32BE_MARK, 0},
        {std::string("T\0\0\0B0\0\0\n\0\0\0", 12), ENCODING_UTF32LE, 0}, // T, あ
        {std::string("\0\0\0T\0\0"
                     "0B",
                     8),
         ENCODING_UTF32BE, 0},
        // EUC-JP: not Shift-JIS at all (0xFE), or kana rows in a quarter of its pairs
        {"T=\xa4\xcf\xa4\xb8\xa4\xe1\n", ENCODING_EUC_JP, 2},  // はじめ
        {"T=\xc2\xce\xb8\xb3\xfe\xa1\n", ENCODING_EUC_JP, 2},  // 体験, 0xFE
        {"T=\xa5\xf4\xa5\xa7\xc2\xce", ENCODING_EUC_JP, 2},    // ヴェ体
        {"T=\xbd\xc0\xb0\xc4", ENCODING_SHIFT_JIS, 0},         // ｽﾀｰﾄ
        {"T=\xc3\xbd\xc4\xa4\xb9\xde", ENCODING_SHIFT_JIS, 0}, // ﾃｽﾄ､ｹﾞ: one kana row
        {"T=\x95\x5c\x8e\xa6\x83\x5c", ENCODING_SHIFT_JIS, 0}, // 表示ソ: 0x5C
        {"T=\xb1\xb2\xb3", ENCODING_SHIFT_JIS, 0},             // ｱｲｳ: odd, no EUC-JP
        // ISO-2022-JP: an escape to a Japanese set, and nothing from 0x80 up
        {"T=\x1b$B$O$8\x1b(B\n", ENCODING_ISO2022JP, 2},
        {"T=\x1b(I1\x1b(B", ENCODING_ISO2022JP, 2}, // half-width kana
        {"T=\x1b[1mx", ENCODING_SHIFT_JIS, 0},      // a terminal's escape is none
        {"T=\x1b$B\x82\xa0", ENCODING_SHIFT_JIS, 0},
        // UTF-7: a "+" run that decodes exactly into Japanese text
        {"T=+MPQwpzDrML8wzU9TmhNySA x+-y\r\n", ENCODING_UTF7, 2}, // ヴェルタネ体験版
        {"T=+MEIwRDBG-", ENCODING_UTF7, 2},                       // あいう
        {"EXE=C++Game.exe\r\nA=1+2-3", ENCODING_SHIFT_JIS, 0},
        {"T=+AOk-", ENCODING_SHIFT_JIS, 0},       // é alone: nothing Japanese
        {"T=+MEIwRDBGx-", ENCODING_SHIFT_JIS, 0}, // bits left over
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const EncodingGuess guess =
            encoding_guess(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(guess.encoding, c.encoding);
        EXPECT_EQ(guess.sign, c.sign);
    }
}
