/*
 * Tests the byte-level text routines from framework/text.h, whose cases treat 0x80, 0x81–0x9F and
 * 0xE0–0xFD as lead bytes of two-byte characters and every other byte as a character of its own.
 * Each test walks a table of cases. Each source text is copied through Source into a heap block of
 * exactly its size, terminator included, so a routine that reads past the terminator touches
 * memory outside the block. Destinations are prefilled with 'X' so that any byte written beyond
 * the expected end shows up. Failure messages print the input as hex, since most inputs are not
 * printable.
 */
#include "framework/text.h"
#include "tests/native/text/text_bytes.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// A source text (null allowed) in an exact-size heap block.
struct Source {
    // Stays empty for a null text, so get() hands the routine under test a real null pointer
    // rather than an empty string.
    std::unique_ptr<HeapText> heap;
    explicit Source(const char *text) {
        // The terminator is appended here because HeapText copies exactly the bytes it is given;
        // "ab" becomes a 3-byte block.
        if (text)
            heap.reset(new HeapText(std::string(text) + '\0'));
    }
    char *get() const { return heap ? heap->get() : nullptr; }
};

// The table checks each side of both lead ranges: 0x7F/0x80, 0x9F/0xA0, 0xDF/0xE0 and 0xFD/0xFE,
// with 0 meaning lead byte and 1 meaning a single byte.
TEST(TextIsSingleByte, LeadByteBounds) {
    struct Case {
        unsigned char b;
        int single;
    } cases[] = {
        {0x80, 0}, {0x81, 0}, {0x9F, 0}, {0xE0, 0}, {0xFC, 0}, {0xFD, 0}, {0x00, 1}, {0x41, 1},
        {0x5C, 1}, {0x7F, 1}, {0xA0, 1}, {0xB1, 1}, {0xDF, 1}, {0xFE, 1}, {0xFF, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text_is_single_byte(c.b), c.single) << std::hex << int(c.b);
}

// text_size gives the byte count including the terminator, and 0 for null. It steps over two-byte
// characters whole, so in 81 81 81 81 the second and fourth bytes are never taken as leads. A lead
// right before the terminator ("ab" 82) yields 4, because the walk stops at the terminator and
// does not read it as a second byte.
TEST(TextSize, CountsBytesWithTerminator) {
    struct Case {
        const char *text;
        int size;
    } cases[] = {
        {nullptr, 0},
        {"", 1},
        {"ab", 3},
        {"ab\x82\xA0", 5},
        {"\x83\x5C", 3},         // trail byte 0x5C
        {"\x81\x81\x81\x81", 5}, // trail bytes that are lead values
        {"\xFE\xFF", 3},         // single bytes
        {"ab\x82", 4},           // cut lead byte: stops at the terminator
        {"\x81\x81\x81", 4},
    };
    for (const Case &c : cases) {
        Source src(c.text);
        EXPECT_EQ(text_size(src.get()), c.size) << (c.text ? hex(c.text) : "null");
    }
}

// text_copy must copy every byte up to and including the terminator and return that count; for
// "abc" it returns 4.
TEST(TextCopy, CopiesWholeTextAndReturnsSize) {
    const char *texts[] = {"", "abc",
                           "a\x83\x5C"
                           "b",
                           "\xB1\xFE\xFF", "ab\x82"};
    for (const char *text : texts) {
        Source src(text);
        char dest[16];
        std::memset(dest, 'X', sizeof dest);
        int n = text_copy(dest, src.get());
        // ASSERT rather than EXPECT, because n is used below as a length and as an index into
        // dest.
        ASSERT_EQ(n, int(std::strlen(text)) + 1) << hex(text);
        EXPECT_EQ(std::string(dest, n), std::string(text) + '\0');
        // The byte right after the copied terminator must still hold the 'X' fill.
        EXPECT_EQ(dest[n], 'X') << "wrote past the terminator";
    }
}

// Either null argument gives 0. With a null source the destination must stay untouched, unlike
// text_copy_bounded, which writes a terminator.
TEST(TextCopy, NullArgumentsWriteNothing) {
    char dest[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(text_copy(dest, nullptr), 0);
    EXPECT_EQ(dest[0], 'X');
    EXPECT_EQ(text_copy(nullptr, "abc"), 0);
}

// The limit counts destination bytes including the terminator, and the result counts bytes written
// including the terminator. A two-byte character that would leave no room for the terminator is
// dropped whole: for "ab" 82 A0 at limit 4, bytes 2–3 plus a terminator would need 5, so only
// "ab\0" is written and 3 is returned. A null source with a positive limit writes one terminator
// yet returns 0. A limit of 0 or less writes nothing.
TEST(TextCopyBounded, LimitCases) {
    struct Case {
        const char *src;
        int limit;
        int result;
        std::string written; // bytes written, terminator included
    } cases[] = {
        // the two-byte character would leave no room for the terminator
        {"ab\x82\xA0", 4, 3, bytes_of("ab")},
        {"ab\x82\xA0", 5, 5, bytes_of("ab\x82\xA0")}, // exactly fits, walked
        {"ab\x82\xA0", 6, 5, bytes_of("ab\x82\xA0")}, // fits
        {"ab\x82\xA0", 3, 3, bytes_of("ab")},
        {"ab\x82\xA0", 2, 2, bytes_of("a")},
        {"ab\x82\xA0", 1, 1, bytes_of("")},
        {"abc", 1, 1, bytes_of("")},
        {"abc", 3, 3, bytes_of("ab")},
        {"abc", 4, 4, bytes_of("abc")},
        {"\x82\xA0\x82\xA1", 4, 3, bytes_of("\x82\xA0")},
        {"\x82\xA0\x82\xA1", 3, 3, bytes_of("\x82\xA0")},
        {"\x82\xA0\x82\xA1", 2, 1, bytes_of("")},
        {"\x83\x5C"
         "x",
         3, 3, bytes_of("\x83\x5C")},
        {"", 1, 1, bytes_of("")},
        {"", 5, 1, bytes_of("")},
        {nullptr, 5, 0, bytes_of("")},
        {nullptr, 1, 0, bytes_of("")},
        // limit 0 or less: nothing written
        {"abc", 0, 0, ""},
        {"abc", -1, 0, ""},
        {nullptr, 0, 0, ""},
        {"", -100, 0, ""},
        // cut lead byte: kept as a byte of its own, never read past
        {"ab\x82", 3, 3, bytes_of("ab")},
        {"ab\x82", 4, 4, bytes_of("ab\x82")},
        {"ab\x82", 5, 4, bytes_of("ab\x82")},
    };
    for (const Case &c : cases) {
        Source src(c.src);
        char dest[16];
        std::memset(dest, 'X', sizeof dest);
        // Labels every expectation in this iteration with the source and the limit, since a single
        // case has three checks.
        SCOPED_TRACE(std::string(c.src ? hex(c.src) : "null") + " limit " +
                     std::to_string(c.limit));
        EXPECT_EQ(text_copy_bounded(dest, src.get(), c.limit), c.result);
        EXPECT_EQ(std::string(dest, c.written.size()), c.written);
        // Written is compared on its exact length, so this sentinel check catches a terminator or
        // character byte written one past the expected end.
        EXPECT_EQ(dest[c.written.size()], 'X') << "wrote more than expected";
    }
}

// The source is a, 82 A0, b, c, 83 5C, d plus a terminator: 9 bytes. Each limit from 1 to 11 gets
// a heap destination of exactly limit bytes, so a write past the limit leaves the block.
TEST(TextCopyBounded, NeverWritesPastLimit) {
    // Every limit against an exact-size heap destination.
    const char *src = "a\x82\xA0"
                      "bc\x83\x5C"
                      "d";
    // 9 here; the two second bytes A0 and 5C are counted but never taken as leads.
    int size = text_size(src);
    for (int limit = 1; limit <= size + 2; ++limit) {
        std::unique_ptr<char[]> dest(new char[limit]);
        int n = text_copy_bounded(dest.get(), src, limit);
        // Once the limit exceeds 9, the whole text fits and the result stays at 9.
        if (limit > size) {
            EXPECT_EQ(n, size);
        } else {
            EXPECT_LE(n, limit);
            // A split character costs one byte at most. At limit 3, 82 A0 plus a terminator would
            // need bytes 1–3, so only "a\0" is written and n is 2, which is limit − 1.
            EXPECT_GE(n, limit - 1) << "gave up more than one two-byte character";
        }
        // The result counts the terminator, so the destination must be a terminated string of n −
        // 1 bytes equal to the source's first n − 1 bytes.
        EXPECT_EQ(int(std::strlen(dest.get())) + 1, n) << "limit " << limit;
        EXPECT_EQ(std::memcmp(dest.get(), src, n - 1), 0);
    }
}

// text_compare returns 0 for equal texts, ±1 when a character differs and ±2 when one text is a
// proper prefix of the other ("ab" vs "abc" gives −2). A null first argument gives −1 even against
// null, and a null second argument gives 1. When the leading characters differ in class, a
// two-byte character always sorts first; within a class, bytes compare unsigned.
TEST(TextCompare, Results) {
    struct Case {
        const char *a;
        const char *b;
        int result;
    } cases[] = {
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ab", "abc", -2},
        {"abc", "ab", 2},
        {"", "", 0},
        {"", "a", -2},
        {"a", "", 2},
        {nullptr, nullptr, -1},
        {nullptr, "a", -1},
        {nullptr, "", -1},
        {"a", nullptr, 1},
        {"", nullptr, 1},
        {"A", "a", -1}, // case counts
        // every two-byte character orders before every single-byte one
        {"\x82\xA0", "a", -1},
        {"a", "\x82\xA0", 1},
        {"\xFD\x40", "\xFE", -1},
        {"\xFF", "\x80\x40", 1},
        // same class: unsigned byte order
        {"\xA0", "a", 1},
        {"a", "\xFF", -1},
        {"\x80\x40", "\xFD\x40", -1},
        {"\x83\x40", "\x82\xA0", 1},
        // equal lead bytes: the second bytes decide, unsigned
        {"\x82\xA0", "\x82\xA1", -1},
        {"\x82\xA1", "\x82\xA0", 1},
        {"\x82\x40", "\x82\xFC", -1},
        {"\x83\x5C"
         "a",
         "\x83\x5C"
         "a",
         0},
        {"\x83\x5C",
         "\x83\x5C"
         "a",
         -2},
        {"x\x83\x5C"
         "b",
         "x\x83\x5C"
         "a",
         1},
        // a trail byte equal to a lead value is not a lead byte
        {"\x81\x81"
         "a",
         "\x81\x81\x81\x40", 1},
        // cut lead bytes: compared up to the terminator only
        {"ab\x82", "ab\x82", 0},
        {"ab\x82", "ab\x82\x40", -1},
        {"ab\x82\x40", "ab\x82", 1},
    };
    for (const Case &c : cases) {
        Source a(c.a), b(c.b);
        EXPECT_EQ(text_compare(a.get(), b.get()), c.result)
            << (c.a ? hex(c.a) : "null") << "vs " << (c.b ? hex(c.b) : "null");
    }
}

// text_change_case changes ASCII letters in place, upper when to_upper is 1 and lower when it is
// 0, and skips the second byte of every two-byte character. That is why 82 61 keeps its 61 and why
// 0xFD, being a lead, carries the following 'a' unchanged. The '@[`{' neighbours of the letter
// ranges stay as they are.
TEST(TextChangeCase, StepsOverTwoByteCharacters) {
    struct Case {
        const char *text;
        int to_upper;
        const char *result;
    } cases[] = {
        {"ab\x82\x61"
         "c",
         1,
         "AB\x82\x61"
         "C"},
        {"AB\x82\x41"
         "C",
         0,
         "ab\x82\x41"
         "c"},
        {"aZ", 1, "AZ"},
        {"aZ", 0, "az"},
        {"@[`{az", 1, "@[`{AZ"},
        {"@[`{AZ", 0, "@[`{az"},
        {"\xB1z\xDF", 1, "\xB1Z\xDF"}, // half-width katakana stay
        {"\xFE"
         "a\xFF"
         "b",
         1,
         "\xFE"
         "A\xFF"
         "B"}, // single bytes before letters
        {"\xFD"
         "a"
         "b",
         1,
         "\xFD"
         "aB"}, // 0xFD takes the 'a' with it
        {"\x80z", 1, "\x80z"},
        {"\x81\x81z", 1, "\x81\x81Z"},
        {"", 1, ""},
        {"a\x82", 1, "A\x82"}, // cut lead byte: stop at the terminator
    };
    for (const Case &c : cases) {
        Source text(c.text);
        text_change_case(text.get(), c.to_upper);
        // Compared as hex so that a changed second byte or a lost byte shows up clearly.
        EXPECT_EQ(hex(text.get()), hex(c.result)) << hex(c.text) << c.to_upper;
    }
    text_change_case(nullptr, 1); // left alone
}

// Both finders return the byte offset of the first or last single-byte character equal to the low
// byte of c, or −1 if there is none. Second bytes are skipped, so the 5C inside 83 5C is never a
// backslash. In "C:\Game\" 83 5C…, the backslashes sit at offsets 2 and 7 and the 5C at offset 9
// is ignored. Searching for 0 finds nothing, so the terminator is not a match.
TEST(TextFindChar, SkipsSecondBytes) {
    struct Case {
        const char *text;
        int c;
        int first;
        int last;
    } cases[] = {
        {"\x83\x5C", '\\', -1, -1},
        {"\x83\x5C\\", '\\', 2, 2},
        {"\\\x83\x5C", '\\', 0, 0},
        {"C:\\Game\\\x83\x5C\x83\x74\x83\x67", '\\', 2, 7},
        {"a\\b\\c", '\\', 1, 3},
        {"\x81\x81\\", '\\', 2, 2},
        {"abc", 0, -1, -1},
        {"a\x82\x40", 0x82, -1, -1}, // lead values never match
        {"\x82\x82\x82\x40", 0x82, -1, -1},
        {"\xB1x\xB1", 0xB1, 0, 2},
        {"\xFE\xFF", 0xFF, 1, 1},
        {"xA", 0x141, 1, 1}, // only the low byte counts
        {"xA", -191, 1, 1},  // -191 has low byte 0x41
        {"", 'a', -1, -1},
        {"abc", 'd', -1, -1},
        {"a\x82", 0x82, -1, -1}, // cut lead byte
        {"a\x82", 'a', 0, 0},
    };
    for (const Case &c : cases) {
        Source text(c.text);
        EXPECT_EQ(text_find_char(text.get(), c.c), c.first) << hex(c.text) << c.c;
        EXPECT_EQ(text_find_last_char(text.get(), c.c), c.last) << hex(c.text) << c.c;
    }
}

} // namespace
