#include "framework/format.h"
#include "tests/native/text/text_bytes.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Formats with both forms and checks the result bytes. The bounded form must
// give the same text into a buffer of exactly result + terminator, and -1
// with "" into one byte less (heap buffers of exact size, for AddressSanitizer).
template <typename... Args>
void expect_format(const std::string &expected, const char *format, Args... args) {
    SCOPED_TRACE(hex(format));
    char big[600];
    std::memset(big, 'Z', sizeof big);
    int n = text_format(big, format, args...);
    ASSERT_EQ(n, int(expected.size())) << hex(std::string(big, n > 0 ? n : 0));
    EXPECT_EQ(hex(std::string(big, n)), hex(expected));
    EXPECT_EQ(big[n], 0);
    EXPECT_EQ(big[n + 1], 'Z') << "wrote past the terminator";

    int fit = n + 1;
    std::unique_ptr<char[]> exact(new char[fit]);
    EXPECT_EQ(text_format_bounded(exact.get(), fit, format, args...), n) << "exactly fits";
    EXPECT_EQ(hex(std::string(exact.get(), fit)), hex(expected + '\0'));

    if (n > 0) {
        std::unique_ptr<char[]> small(new char[n]);
        std::memset(small.get(), 'Z', n);
        EXPECT_EQ(text_format_bounded(small.get(), n, format, args...), -1) << "one byte short";
        EXPECT_EQ(small[0], 0);
    }
}

TEST(Format, PlainTextEscapesAndKanaModes) {
    struct Case {
        const char *format;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"abc\n", "abc\n"},
        {"100^%", "100%"},
        {"^^", "^"},
        {"^&^@^#", "&@#"},
        {"^@\xB1", "@\xB1"},  // the escape leaves the kana mode alone
        {"^a^\x82", "a\x82"}, // one byte, whatever it is
        {"@\xB1", "\x83\x41"},
        {"#\xB1", "\x82\xA0"},
        {"&\xB1", "\xB1"},
        {"@&\xB1", "\xB1"},
        {"\xB1@\xB1#\xB1&\xB1", "\xB1\x83\x41\x82\xA0\xB1"},
        {"@\xA0\xDF", "\x81\x40\x81\x4B"},
        {"@\xB6\xDE", "\x83\x4A\x81\x4A"}, // voiced mark stays a separate character
        {"#\xA6\xDD", "\x82\xF0\x82\xF1"},
        {"@abc", "abc"},
        // two-byte characters pass whole, also with a special second byte
        {"\x83\x5C\x83\x74\x83\x67", "\x83\x5C\x83\x74\x83\x67"},
        {"\x81%d", "\x81%d"},
        {"\x82^x", "\x82^x"},
        {"\x82@\xB1", "\x82@\xB1"},
        // 0x80, 0xFE and 0xFF are lead bytes here
        {"\x80%d", "\x80%d"},
        {"\xFE%s", "\xFE%s"},
        {"\xFF^\x82\x40", "\xFF^\x82\x40"},
        // ending early: stop at the terminator
        {"ab^", "ab"},
        {"ab%", "ab"},
        {"ab%-!$05", "ab"},
        {"ab%%", "ab"},
        {"ab\x82", "ab"}, // cut lead byte is dropped
        {"\xE0", ""},
    };
    for (const Case &c : cases)
        expect_format(c.expected, c.format);
}

TEST(Format, KanaTablesMatchTheCharacters) {
    // The literals below are compiled to Shift-JIS; the formatter's tables are
    // spelled out as bytes.
    const std::string katakana =
        "　。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
        "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    const std::string hiragana =
        "　。「」、・をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてとなにぬねの"
        "はひふへほまみむめもやゆよらりるれろわん゛゜";
    ASSERT_EQ(katakana.size(), 128u);
    ASSERT_EQ(hiragana.size(), 128u);
    for (int i = 0; i < 64; ++i) {
        char half[2] = {char(0xA0 + i), 0};
        expect_format(katakana.substr(2 * i, 2), (std::string("@") + half).c_str());
        expect_format(hiragana.substr(2 * i, 2), (std::string("#") + half).c_str());
        expect_format(katakana.substr(2 * i, 2), "@%s", half);
        expect_format(hiragana.substr(2 * i, 2), "#%s", half);
    }
}

TEST(Format, TextConversion) {
    struct Case {
        const char *format;
        const char *a;
        const char *b;
        std::string expected;
    } cases[] = {
        {"%s\\%s", "C:\\Game", "Start.ini", "C:\\Game\\Start.ini"},
        {"%s", "", nullptr, ""},
        {"[%s]", "abc", nullptr, "[abc]"},
        {"%S|%s", "x", "y", "x|y"},
        // width as minimum and maximum
        {"%5s", "abc", nullptr, "  abc"},
        {"%-5s", "abc", nullptr, "abc  "},
        {"%2s", "abc", nullptr, "ab"},
        {"%-2s", "abc", nullptr, "ab"},
        {"%3s", "abc", nullptr, "abc"},
        {"%0s", "abc", nullptr, "abc"},
        {"%5s", "", nullptr, "     "},
        {"%05s", "abc", nullptr, "  abc"}, // zero fill, full width, sign: no effect
        {"%!$5s", "abc", nullptr, "  abc"},
        {"%.3s", "abcdef", nullptr, "abc"},  // a precision acts as a width
        {"%5-3s", "abcdef", nullptr, "abc"}, // the later width replaces the earlier
        {"%3-5s", "abc", nullptr, "abc  "},
        // skipped bytes
        {"%ls", "abc", nullptr, "abc"},
        {"%%s", "abc", nullptr, "abc"},
        {"%* +#lhs", "abc", nullptr, "abc"},
        {"%{s", "abc", nullptr, "abc"},
        {"%\x83s", "abc", nullptr, "abc"}, // 0x83 - 0x20 is 'c', not 'C'
        // two-byte characters crossing the width are written whole
        {"%3s", "\x82\xA0\x82\xA1", nullptr, "\x82\xA0\x82\xA1"},
        {"%2s", "\x82\xA0\x82\xA1", nullptr, "\x82\xA0"},
        {"%1s", "\x82\xA0\x82\xA1", nullptr, "\x82\xA0"},
        {"%2s",
         "a\x82\xA0"
         "b",
         nullptr, "a\x82\xA0"},
        {"%4s",
         "a\x82\xA0"
         "bc",
         nullptr,
         "a\x82\xA0"
         "b"},
        {"%5s",
         "\x82\xA0"
         "a",
         nullptr,
         "  \x82\xA0"
         "a"},
        {"%-5s",
         "\x82\xA0"
         "a",
         nullptr,
         "\x82\xA0"
         "a  "},
        {"%2s", "\xFE\\\xFF", nullptr, "\xFE\\"},
        // format specials are ordinary characters in an argument
        {"%s", "^%&@#\xB1", nullptr, "^%&@#\xB1"},
        // kana modes reach into arguments; the measured size counts 2
        {"@%s", "\xB1\xB2", nullptr, "\x83\x41\x83\x43"},
        {"#%s", "\xB1\xB2", nullptr, "\x82\xA0\x82\xA2"},
        {"&%s", "\xB1\xB2", nullptr, "\xB1\xB2"},
        {"%3s", "\xB1\xB2", nullptr, " \xB1\xB2"},
        {"@%5s", "\xB1\xB2", nullptr, " \x83\x41\x83\x43"},
        {"@%-5s", "\xB1\xB2", nullptr, "\x83\x41\x83\x43 "},
        {"@%3s", "\xB1\xB2\xB3", nullptr, "\x83\x41\x83\x43"},
        {"@%s&%s", "\xB1", "\xB1", "\x83\x41\xB1"},
        {"#\xB1%s@%s", "\xB2", "\xB3", "\x82\xA0\x82\xA2\x83\x45"},
        // null argument: an empty text, padded like one
        {"[%s]", nullptr, nullptr, "[]"},
        {"[%3s]", nullptr, nullptr, "[   ]"},
        {"[%-2s]%s", nullptr, "x", "[  ]x"},
        // cut lead byte in an argument: dropped, so it cannot take the next byte
        {"%s|", "ab\x82", nullptr, "ab|"},
        {"%4s|", "ab\x82", nullptr, "  ab|"},
        {"%s\\%s", "dir\x82", "f", "dir\\f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a ? hex(c.a) : "null") + "/" + (c.b ? hex(c.b) : "null"));
        std::unique_ptr<HeapText> a, b;
        if (c.a)
            a.reset(new HeapText(std::string(c.a) + '\0'));
        if (c.b)
            b.reset(new HeapText(std::string(c.b) + '\0'));
        expect_format(c.expected, c.format, a ? a->get() : static_cast<char *>(nullptr),
                      b ? b->get() : static_cast<char *>(nullptr));
    }
}

TEST(Format, NumberConversion) {
    struct Case {
        const char *format;
        int value;
        std::string expected;
    } cases[] = {
        {"%d", 0, "0"},
        {"%d", 42, "42"},
        {"%D", 42, "42"},
        {"%d", -1, "4294967295"},
        {"%d", INT_MIN, "2147483648"},
        {"%$d", -1, "-1"},
        {"%$d", 42, "42"},
        {"%$d", INT_MAX, "2147483647"},
        {"%$d", INT_MIN, "-2147483648"},
        {"%$5d", -42, "-   42"},
        {"%$05d", -42, "-00042"},
        {"%5d", 42, "   42"},
        {"%05d", 42, "00042"},
        {"%-5d", 42, "42   "},
        {"%-05d", 42, "42   "}, // zero fill has no effect when left-aligned
        {"%$-5d", -42, "-42   "},
        {"%2d", 42, "42"},
        {"%10d", -1, "4294967295"},
        // too many digits: markers only, no sign
        {"%3d", 1234, "???"},
        {"%$3d", -1000, "???"},
        {"%$3d", -999, "-999"}, // the sign is not counted
        {"%9d", -1, "?????????"},
        {"%1x", 0x100, "?"},
        {"%0d", 5, ""},
        {"%0d", 0, ""},
        {"%0x", 0, ""},
        {"%00d", 7, ""},
        // hexadecimal, upper case letters
        {"%x", 255, "FF"},
        {"%X", 255, "FF"},
        {"%x", 0, "0"},
        {"%x", int(0xABCDEF01u), "ABCDEF01"},
        {"%8x", -1, "FFFFFFFF"},
        {"%$x", -255, "-FF"},
        {"%04x", 0xAB, "00AB"},
        // full width
        {"%!d", 12, "１２"},
        {"%!4d", 12, "　　１２"},
        {"%!04d", 12, "００１２"},
        {"%!-4d", 12, "１２    "},
        {"%!3d", 1234, "－－－"},
        {"%!$d", -5, "－５"},
        {"%!$3d", -5, "－　　５"},
        {"%!x", 0xABCDEF, "ＡＢＣＤＥＦ"},
        {"%!0d", 3, ""},
        // flags in any order, widths replaced, skipped bytes
        {"%-!4d", 12, "１２    "},
        {"%5-3d", 7, "7  "},
        {"%05 3d", 7, "007"}, // zero fill stays from the first run
        {"%.3d", 7, "  7"},
        {"%ld", 7, "7"},
        {"%hd", 7, "7"},
        {"%+d", 7, "7"},
        {"%#x", 255, "FF"},
        {"%%d", 7, "7"},
        {"%*d", 7, "7"},
        {"%\xE3\x84"
         "d",
         7, "7"}, // high bytes are skipped, reduced only once
    };
    for (const Case &c : cases)
        expect_format(c.expected, c.format, c.value);
}

TEST(Format, CharConversion) {
    struct Case {
        const char *format;
        int a;
        int b;
        std::string expected;
    } cases[] = {
        {"%c", 0x41, 0, "A"},
        {"%C", 0x41, 0, "A"},
        {"%c", 0x141, 0, "A"}, // the low byte
        {"%c", -191, 0, "A"},
        {"%5c", 0x41, 0, "A"}, // width and flags have no effect
        {"%-!$05c", 0x41, 0, "A"},
        {"@%c", 0xB1, 0, "\xB1"}, // written unchanged in every kana mode
        {"%c%c", 0x82, 0xA0, "\x82\xA0"},
        {"%c.", 0x82, 0, "\x82."}, // one byte, never paired
    };
    for (const Case &c : cases)
        expect_format(c.expected, c.format, c.a, c.b);
}

TEST(Format, CharZeroIsWrittenAndCounted) {
    char out[8];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(text_format(out, "a%cb", 0), 3);
    EXPECT_EQ(std::string(out, 5), std::string("a\0b\0Z", 5));
}

TEST(Format, ArgumentsTakenInOrder) {
    expect_format("1 two 3 4 -5 |  six", "%d %s %x %c %$d |%5s", 1, "two", 3, '4', -5, "six");
    expect_format("0x7FFFFFFF:C:\\Game", "0x%X:%s", INT_MAX, "C:\\Game");
}

TEST(Format, KanaModeStartsAtZeroEachCall) {
    char out[16];
    EXPECT_EQ(text_format(out, "@"), 0);
    EXPECT_EQ(text_format(out, "\xB1"), 1);
    EXPECT_EQ(std::string(out), "\xB1");
    EXPECT_EQ(text_format_bounded(out, sizeof out, "#"), 0);
    EXPECT_EQ(text_format_bounded(out, sizeof out, "%s", "\xB1"), 1);
    EXPECT_EQ(std::string(out), "\xB1");
}

TEST(FormatBounded, CapacityCases) {
    struct Case {
        const char *format;
        const char *arg; // null writes nothing
        int capacity;
        int result;
        std::string text;
    } cases[] = {
        {"", nullptr, 1, 0, ""},
        {"a", nullptr, 1, -1, ""},
        {"abcd", nullptr, 5, 4, "abcd"},
        {"abcd", nullptr, 4, -1, ""},
        // a two-byte character at the edge is never cut
        {"ab\x82\xA0", nullptr, 5, 4, "ab\x82\xA0"},
        {"ab\x82\xA0", nullptr, 4, -1, ""},
        {"ab\x82\xA0", nullptr, 3, -1, ""},
        {"%s", "ab\x82\xA0", 4, -1, ""},
        {"@\xB1", nullptr, 2, -1, ""},
        {"@\xB1", nullptr, 3, 2, "\x83\x41"},
        {"%s%!4d", nullptr, 9, 8, "　　１２"},
        {"%s%!4d", nullptr, 8, -1, ""},
        {"%s%!-4d", nullptr, 8, -1, ""},
        // huge widths fail fast and stay in range
        {"%99999999s", "a", 64, -1, ""},
        {"%-99999999s", "a", 64, -1, ""},
        {"%s%99999999999999999999d", nullptr, 64, -1, ""},
        {"%s%!-99999999999999999999d", nullptr, 64, -1, ""},
        {"%99999999999999999999s", "abc", 64, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(hex(c.format) + " capacity " + std::to_string(c.capacity));
        std::unique_ptr<char[]> dest(new char[c.capacity]);
        std::memset(dest.get(), 'Z', c.capacity);
        // Number conversions follow a %s and take 12.
        EXPECT_EQ(text_format_bounded(dest.get(), c.capacity, c.format, c.arg, 12), c.result);
        EXPECT_EQ(hex(dest.get()), hex(c.text));
    }
}

TEST(FormatBounded, NoRoomWritesNothing) {
    char dest[4] = {'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(text_format_bounded(dest, 0, "abc"), -1);
    EXPECT_EQ(text_format_bounded(dest, -1, "abc"), -1);
    EXPECT_EQ(text_format_bounded(dest, INT_MIN, ""), -1);
    EXPECT_EQ(std::string(dest, 4), "ZZZZ");
    EXPECT_EQ(text_format_bounded(nullptr, 4, "abc"), -1);
}

TEST(FormatBounded, EveryCapacityAroundTheResult) {
    // Each capacity below the size fails, each from it on gives the full text.
    const char *format = "%s\\@%s%!$4d";
    const char *dir = "C:\\\x83\x5C\x83\x74\x83\x67";
    const char *name = "\xB1\xB2";
    char full[64];
    int n = text_format(full, format, dir, name, -7);
    ASSERT_EQ(n, 9 + 1 + 4 + 10);
    for (int capacity = 1; capacity <= n + 3; ++capacity) {
        std::unique_ptr<char[]> dest(new char[capacity]);
        int got = text_format_bounded(dest.get(), capacity, format, dir, name, -7);
        if (capacity <= n) {
            EXPECT_EQ(got, -1) << capacity;
            EXPECT_EQ(dest[0], 0);
        } else {
            EXPECT_EQ(got, n) << capacity;
            EXPECT_EQ(std::string(dest.get()), std::string(full));
        }
    }
}

TEST(Format, NullFormatIsEmpty) {
    char dest[4] = {'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(text_format(dest, nullptr), 0);
    EXPECT_EQ(dest[0], 0);
    EXPECT_EQ(text_format_bounded(dest, 4, nullptr), 0);
    EXPECT_EQ(dest[0], 0);
}

} // namespace
