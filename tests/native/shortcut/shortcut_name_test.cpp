/*
 * Checks shortcut_check_name. It returns 0 for names made of ASCII letters, digits, underscores
 * and two-byte characters, 1 when any other byte appears, and 2 for an empty or null name. A lead
 * byte takes the next byte with it unjudged. Bytes such as 0xA0, 0xDF, 0xFE and 0xFF are rejected
 * on their own.
 */
#include <gtest/gtest.h>
#include <string>
#include "launcher/shortcut.h"

namespace {

struct NameCase {
    const char *what;
    std::string name; // Shift-JIS bytes
    int expected;
};

TEST(ShortcutCheckName, FollowsTheNameRule) {
    const NameCase cases[] = {
        {"ascii letters digits underscore", "Veltane_2nd_09", 0},
        {"full-width letters with digits and underscores", "\x82\x60\x82\x61_12_\x82\x62", 0},
        {"full-width text (literal)", "ヴェルテイン＿テスト", 0},
        {"kanji with trail byte 0x5C", "\x95\x5C\x8E\xA6", 0}, // 表示
        {"trail byte that is a space", "\x81\x20", 0},         // trail bytes are not judged
        {"lead byte 0x80 and 0xFD", "\x80\x41\xFD\x41", 0},
        {"single digit", "7", 0},
        {"space", "Veltane 2", 1},
        {"leading space", " a", 1},
        {"full stop", "Veltane.2", 1},
        {"hyphen", "a-b", 1},
        {"backslash", "a\\b", 1},
        {"control byte", "a\tb", 1},
        {"half-width katakana", "\xB1\xB2", 1},
        {"0xA0", "a\xA0", 1},
        {"0xDF", "\xDF", 1},
        {"0xFE", "a\xFE", 1},
        {"0xFF", "\xFF", 1},
        {"invalid after a valid two-byte char", "\x82\x60.", 1},
        {"cut two-byte char at the end", "ab\x82", 1},
        {"empty", "", 2},
    };
    // A lead byte followed by the terminator counts as invalid.
    for (const NameCase &c : cases)
        EXPECT_EQ(c.expected, shortcut_check_name(c.name.c_str())) << c.what;
}

TEST(ShortcutCheckName, NullIsEmpty) {
    EXPECT_EQ(2, shortcut_check_name(nullptr));
}

// The heap copy is exactly three bytes, so any read past the terminator is reported.
TEST(ShortcutCheckName, CutCharacterIsNotReadPastItsEnd) {
    // The lead byte is the last byte of an exactly sized heap copy; the
    // sanitizer reports any read past the terminator.
    char *name = new char[3]{'a', '\x82', '\0'};
    EXPECT_EQ(1, shortcut_check_name(name));
    delete[] name;
}

// 300 bytes is longer than the path limits elsewhere, yet the name is accepted.
TEST(ShortcutCheckName, HasNoLengthLimit) {
    std::string long_name(300, 'a');
    EXPECT_EQ(0, shortcut_check_name(long_name.c_str()));
}

} // namespace
