// The script's line reader: line syntax, comments, pieces of 239 bytes, and
// the text-mode view of the file on every build.
#include "patcher/script.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

struct Record {
    int fields;
    std::string key;
    std::string value;
    bool operator==(const Record &o) const {
        return fields == o.fields && key == o.key && value == o.value;
    }
};

std::ostream &operator<<(std::ostream &out, const Record &r) {
    return out << "{" << r.fields << ", \"" << r.key << "\", \"" << r.value << "\"}";
}

// Every record of content up to the end; value shows the value buffer after
// each read, so a key-only read shows what the buffer kept.
std::vector<Record> read_all(const std::string &content) {
    FILE *file = tmpfile();
    EXPECT_NE(file, nullptr);
    fwrite(content.data(), 1, content.size(), file);
    rewind(file);
    std::vector<Record> records;
    char key[SCRIPT_LINE_SIZE];
    char value[SCRIPT_LINE_SIZE];
    strcpy(value, "(none)");
    for (int guard = 0; guard < 1000; ++guard) {
        memset(key, 0x7F, sizeof(key) - 1);
        key[sizeof(key) - 1] = '\0';
        const int fields = script_read_record(file, key, value);
        if (fields == 0)
            break;
        records.push_back({fields, key, value});
    }
    EXPECT_EQ(script_read_record(file, key, value), 0) << "end of file is sticky";
    fclose(file);
    return records;
}

TEST(ScriptReadRecord, LineSyntax) {
    struct Case {
        std::string content;
        std::vector<Record> records;
    } cases[] = {
        {"a = b\n", {{2, "a", "b"}}},
        {"  a   =   b c  \n", {{2, "a", "b c  "}}}, // trailing blanks kept
        {"a\t=\tb\n", {{2, "a", "b"}}},
        {"a\v=\fb\n", {{2, "a", "b"}}},
        {"a = b", {{2, "a", "b"}}}, // no newline at the end
        {"a=b\n", {{1, "a=b", "(none)"}}},
        {"a =b\n", {{2, "a", "b"}}},
        {"a= b\n", {{1, "a=", "(none)"}}},
        {"a =\n", {{1, "a", "(none)"}}},
        {"a = \n", {{1, "a", "(none)"}}},
        {"a = \t \n", {{1, "a", "(none)"}}},
        {"a\n", {{1, "a", "(none)"}}},
        {"a", {{1, "a", "(none)"}}},
        {"a b = c\n", {{1, "a", "(none)"}}},
        {"a = = b\n", {{2, "a", "= b"}}},
        {"a = b\nc\n", {{2, "a", "b"}, {1, "c", "b"}}}, // key alone keeps the value buffer
        {"!SJIS = メニュー\n", {{2, "!SJIS", "メニュー"}}},
        {"ソ表 = 能\\\n", {{2, "ソ表", "能\\"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_all(c.content), c.records) << c.content;
}

TEST(ScriptReadRecord, LinesPassedOver) {
    struct Case {
        std::string content;
        std::vector<Record> records;
    } cases[] = {
        {"", {}},
        {"\n\n\n", {}},
        {"# a = b\n#\n", {}},
        {"#a = b\nc = d\n", {{2, "c", "d"}}},
        {" # = x\n", {{2, "#", "x"}}}, // "#" counts only in the first column
        {"\t#\n", {{1, "#", "(none)"}}},
        {"   \n\t\n", {}},                 // blanks alone name nothing
        {"a = b\n   \n", {{2, "a", "b"}}}, // and do not repeat the line before
        {"\r\n\r\n", {}},                  // empty lines of a CRLF file
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_all(c.content), c.records) << c.content;
}

TEST(ScriptReadRecord, TextModeView) {
    struct Case {
        std::string content;
        std::vector<Record> records;
    } cases[] = {
        {"a = b\r\nc = d\r\n", {{2, "a", "b"}, {2, "c", "d"}}},
        {"a = b\rc\n", {{2, "a", "b\rc"}}},      // a lone CR is a byte of the value
        {"a = b\r\r\n", {{2, "a", "b\r"}}},      // only the CR right before LF goes
        {"a = b\r", {{2, "a", "b\r"}}},          // a CR that ends the file stays too
        {"a = b\x1A\nc = d\n", {{2, "a", "b"}}}, // Ctrl-Z ends the file
        {"\x1A"
         "a = b\n",
         {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_all(c.content), c.records) << c.content;
}

TEST(ScriptReadRecord, NulEndsTheLineText) {
    struct Case {
        std::string content;
        std::vector<Record> records;
    } cases[] = {
        {"a = b\0c\nd = e\n"s, {{2, "a", "b"}, {2, "d", "e"}}},
        {"\0a = b\nd = e\n"s, {{2, "d", "e"}}},
        {"a\0 = b\n"s, {{1, "a", "(none)"}}},
        {"\0\0\0"s, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_all(c.content), c.records);
}

TEST(ScriptReadRecord, LongLinesAreReadInPiecesOf239Bytes) {
    const std::string v235(235, 'v');
    const std::string v236(236, 'v');
    struct Case {
        const char *what;
        std::string content;
        std::vector<Record> records;
    } cases[] = {
        // 239 bytes before the newline: read whole; the newline alone is an empty line.
        {"exact", "k = " + v235 + "\n", {{2, "k", v235}}},
        {"exact CRLF", "k = " + v235 + "\r\n", {{2, "k", v235}}},
        {"one more", "k = " + v236 + "\n", {{2, "k", v235}, {1, "v", v235}}},
        {"comment piece", "k = " + v235 + "#x = y\nz = w\n", {{2, "k", v235}, {2, "z", "w"}}},
        // The rest " = v" has the key "=" and no "=" after it.
        {"long key",
         std::string(239, 'k') + " = v\n",
         {{1, std::string(239, 'k'), "(none)"}, {1, "=", "(none)"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_all(c.content), c.records) << c.what;
}

TEST(ScriptReadRecord, TenThousandByteLine) {
    const std::vector<Record> records = read_all(std::string(10000, 'x') + "\nk = v\n");
    ASSERT_EQ(records.size(), 43u); // 41 pieces of 239 bytes, one of 201, then k = v
    for (size_t i = 0; i < 41; ++i)
        ASSERT_EQ(records[i], (Record{1, std::string(239, 'x'), "(none)"})) << i;
    EXPECT_EQ(records[41], (Record{1, std::string(201, 'x'), "(none)"}));
    EXPECT_EQ(records[42], (Record{2, "k", "v"}));
}

} // namespace
