// Columns count characters as an editor shows them, in every output format.
#include <gtest/gtest.h>

#include "checker/text/column.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// column_in_sjis returns the 1-based column of the character holding byte offset, counting whole
// characters before it. For 82 A0 82 A2 x, offset 4 follows two characters and gives column 3,
// while offset 3 is the second byte of the second character and gives 2. In 82 20 x, 0x20 is not
// accepted as a second byte, so offset 1 is already column 2.
TEST(Column, ShiftJisCountsCharacters) {
    struct Case {
        std::string line;
        size_t offset;
        int column;
    } cases[] = {
        {"abc", 0, 1},
        {"abc", 2, 3},
        {"abc", 3, 4},               // just past the end
        {"\x82\xA0\x82\xA2x", 4, 3}, // after two two-byte characters
        {"\x82\xA0\x82\xA2x", 3, 2}, // the second byte belongs to its character
        {"\x95\x5C\\x", 2, 2},       // a second byte 0x5C is no character of its own
        {"\xB1\xB2x", 2, 3},         // half-width katakana: one byte each
        {"\x82\x20x", 1, 2},         // a lead byte without a second byte: one each
        {"a\tb", 2, 3},              // a tab is one character
    };
    for (const Case &c : cases) {
        // Labels each case with its line and offset, because the expectation itself shows only two
        // numbers.
        SCOPED_TRACE(c.line + " @" + std::to_string(c.offset));
        EXPECT_EQ(column_in_sjis(c.line, c.offset), c.column);
    }
}

// column_position takes the whole file and gives a 1-based line and column, counting characters in
// the given encoding. A byte-order mark is not counted, so in EF BB BF E6 98 9F z the z at offset
// 6 is column 2. A UTF-16 surrogate pair is one character, so offset 4 after it is column 2. In
// the UTF-16BE case, offset 8 is "c" after "b" on the second line.
TEST(Column, PositionsInEachEncoding) {
    // The cases build their strings with explicit lengths so that embedded zero bytes survive into
    // the vector.
    const auto bytes = [](const std::string &s) {
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
        size_t offset;
        TextEncoding encoding;
        int line, column;
    } cases[] = {
        {"UTF-8", bytes("x\n\xE6\x98\x9F\xE2\x99\xAB"), 5, ENCODING_UTF8, 2, 2},
        {"UTF-8 mark not shown", bytes("\xEF\xBB\xBF\xE6\x98\x9Fz"), 6, ENCODING_UTF8_MARK, 1, 2},
        {"the mark itself", bytes("\xEF\xBB\xBFz"), 0, ENCODING_UTF8_MARK, 1, 1},
        {"UTF-8 byte that starts nothing", bytes("\xFF\xE2\x99\xAB"), 1, ENCODING_UTF8, 1, 2},
        {"UTF-16LE pair",
         bytes(std::string("\x3D\xD8\x00\xDE"
                           "a\0",
                           6)),
         4, ENCODING_UTF16LE, 1, 2},
        {"UTF-16BE with mark and line feed", bytes(std::string("\xFE\xFF\0a\0\n\0b\0c", 10)), 8,
         ENCODING_UTF16BE_MARK, 2, 2},
        {"Shift-JIS, lead byte before a line feed", bytes("\x82\n\x82\xA0x"), 4, ENCODING_SHIFT_JIS,
         2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TextPosition p = column_position(c.file, c.offset, c.encoding);
        EXPECT_EQ(p.line, c.line);
        EXPECT_EQ(p.column, c.column);
    }
}

namespace {

// Runs a shell command and collects everything it writes to standard output; if popen fails, the
// result is empty.
std::string output_of(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    // Reads in 4096-byte chunks until fread returns 0 at end of output.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // The command's exit status is discarded; callers judge only by the text captured.
    pclose(pipe);
    return out;
}

} // namespace

// "♫" stands at character 29 of line 2 and at byte 35: text, JSON and SARIF
// all say 29.
TEST(Column, EveryFormatCountsCharacters) {
    // mkdtemp replaces the XXXXXX in place, so the array then holds the new directory's name.
    char pattern[] = "/tmp/titlecheck-column-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // Starts from the fixture's clean folder, then overwrites only Start.ini with the line under
    // test.
    ASSERT_EQ(
        system(("cp '" + std::string(TITLECHECK_FIXTURES) + "'/clean/* '" + dir + "'/").c_str()),
        0);
    const std::string title = "TITLE_NAME=\xE6\x98\x9F\xE3\x81\xAE\xE6\xAD\x8C of the night ";
    // "TITLE_NAME=" is 11 bytes, the three 3-byte characters 9 and " of the night " 14, so 34
    // bytes make 28 characters. The following character is therefore byte 35 but column 29.
    ASSERT_EQ(title.size(), 34u); // 28 characters
    FILE *ini = fopen((dir + "/Start.ini").c_str(), "wb");
    ASSERT_NE(ini, nullptr);
    fputs(("\xEF\xBB\xBF[VeltaneStart Initial]\r\n" + title +
           "\xE2\x99\xAB\r\nSHORTCUT_NAME=V\r\nICON_NAME=game.ico\r\nMANUAL_NAME=manual.txt\r\n"
           "EXE_NAME=Veltane.exe\r\n")
              .c_str(),
          ini);
    fclose(ini);
    const std::string program = std::string(TITLECHECK_EXE) + " --no-color ";
    // Standard error is dropped; each format is produced by a separate run over the same folder.
    const std::string text = output_of(program + "'" + dir + "' 2>/dev/null");
    const std::string json = output_of(program + "--format json '" + dir + "' 2>/dev/null");
    const std::string sarif = output_of(program + "--format sarif '" + dir + "' 2>/dev/null");
    EXPECT_NE(text.find("/Start.ini:2:29: warning: the character \"\xE2\x99\xAB\""),
              std::string::npos)
        << text;
    EXPECT_NE(json.find("\"line\":2,\"column\":29,\"severity\":\"warning\",\"rule\":\"ini-"
                        "character-lost\""),
              std::string::npos)
        << json;
    EXPECT_NE(sarif.find("\"region\":{\"startLine\":2,\"startColumn\":29}"), std::string::npos)
        << sarif;
    // The SARIF log must also declare that its columns count code points, matching the 29 above.
    EXPECT_NE(sarif.find("\"columnKind\":\"unicodeCodePoints\""), std::string::npos);
    // Removes the temporary folder; the result of the removal is not checked.
    system(("rm -rf '" + dir + "'").c_str());
}
