/*
 * Table-driven tests for uninstall_compose_command_line, which writes `/PATH="dir" /TITLE="title"`
 * into a caller's buffer and returns 1, or returns 0 and leaves an empty string when it refuses.
 * Inside each value a quote gets a backslash, and a run of backslashes is doubled only when a
 * quote or the closing quote follows it. The second byte of a two-byte character never counts as a
 * backslash. Further tests try capacities around the exact need, a zero capacity and a null
 * buffer.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "launcher/uninstall.h"

namespace {

// "\x83\x5C" is the two-byte character SO, whose second byte is a backslash value.
#define SO "\x83\x5C"

// One input pair, its expected command line, and a label that is streamed into each failure
// message.
struct Case {
    const char *what;
    const char *dir;
    const char *title;
    const char *expected; // nullptr: refused
};

const Case kCases[] = {
    {"plain values", "C:\\Games\\Veltane", "Veltane",
     "/PATH=\"C:\\Games\\Veltane\" /TITLE=\"Veltane\""},
    {"Japanese title", "C:\\Games", "\x83\x94\x83\x46\x83\x8B", // three katakana
     "/PATH=\"C:\\Games\" /TITLE=\"\x83\x94\x83\x46\x83\x8B\""},
    {"empty title", "C:\\G", "", "/PATH=\"C:\\G\" /TITLE=\"\""},
    {"quote", "C:\\G", "a\"b", "/PATH=\"C:\\G\" /TITLE=\"a\\\"b\""},
    {"quote at end", "C:\\G", "ab\"", "/PATH=\"C:\\G\" /TITLE=\"ab\\\"\""},
    {"backslash before quote", "C:\\G", "a\\\"b", "/PATH=\"C:\\G\" /TITLE=\"a\\\\\\\"b\""},
    {"two backslashes before quote", "C:\\G", "a\\\\\"b",
     "/PATH=\"C:\\G\" /TITLE=\"a\\\\\\\\\\\"b\""},
    {"trailing backslash", "C:\\G", "ab\\", "/PATH=\"C:\\G\" /TITLE=\"ab\\\\\""},
    {"two trailing backslashes", "C:\\G", "ab\\\\", "/PATH=\"C:\\G\" /TITLE=\"ab\\\\\\\\\""},
    {"backslashes inside stay single", "C:\\G", "a\\b\\\\c",
     "/PATH=\"C:\\G\" /TITLE=\"a\\b\\\\c\""},
    {"SO at the end is no backslash", "C:\\G", "x" SO, "/PATH=\"C:\\G\" /TITLE=\"x" SO "\""},
    {"SO then a backslash", "C:\\G", SO "\\", "/PATH=\"C:\\G\" /TITLE=\"" SO "\\\\\""},
    {"SO then a quote", "C:\\G", SO "\"", "/PATH=\"C:\\G\" /TITLE=\"" SO "\\\"\""},
    {"backslash then SO", "C:\\G", "\\" SO, "/PATH=\"C:\\G\" /TITLE=\"\\" SO "\""},
    {"a title cannot add a switch", "C:\\G", "x\" /PATH=\"D:\\evil",
     "/PATH=\"C:\\G\" /TITLE=\"x\\\" /PATH=\\\"D:\\evil\""},
    {"directory ending in SO", "C:\\" SO, "t", "/PATH=\"C:\\" SO "\" /TITLE=\"t\""},
    {"root directory", "C:\\", "t", "/PATH=\"C:\\\\\" /TITLE=\"t\""},
    {"single bytes above 0x7F before a quote", "C:\\G", "\x80\"\xA0\"\xB1\"\xFD\"\xFE\"\xFF\"",
     "/PATH=\"C:\\G\" /TITLE=\"\x80\\\"\xA0\\\"\xB1\\\"\xFD\\\"\xFE\\\"\xFF\\\"\""},
    {"highest lead and second byte", "C:\\G", "\xFC\xFC\xE0\x40",
     "/PATH=\"C:\\G\" /TITLE=\"\xFC\xFC\xE0\x40\""},
    {"cut two-byte character", "C:\\G", "ab\x83", nullptr},
    {"lead byte before a quote", "C:\\G", "a\x83\"b", nullptr},
    {"lead byte before 0x7F", "C:\\G", "a\x83\x7F", nullptr},
    {"lead byte before a space", "C:\\G", "a\x83 b", nullptr},
    {"bad directory", "C:\\G\x9F", "t", nullptr},
    {"no title", "C:\\G", nullptr, nullptr},
    {"no directory", nullptr, "t", nullptr},
};

TEST(UninstallCommandLine, EscapesBothValues) {
    for (const Case &c : kCases) {
        char out[512];
        // Filling with 'Z' means a refused call must actually write the terminator at out[0] for
        // the check to pass.
        std::memset(out, 'Z', sizeof out);
        int r = uninstall_compose_command_line(out, sizeof out, c.dir, c.title);
        if (c.expected) {
            EXPECT_EQ(r, 1) << c.what;
            EXPECT_EQ(std::string(out), std::string(c.expected)) << c.what;
        } else {
            // A refusal leaves no partial output: the buffer reads as an empty string.
            EXPECT_EQ(r, 0) << c.what;
            EXPECT_EQ(out[0], '\0') << c.what;
        }
    }
}

// The fits / one-too-small pair, with the last written byte being an escape,
// a two-byte character and the closing quote.
TEST(UninstallCommandLine, RefusesWhatDoesNotFit) {
    const char *titles[] = {"Veltane", "a\"", "x" SO, "ab\\"};
    for (const char *title : titles) {
        char full[512];
        ASSERT_EQ(uninstall_compose_command_line(full, sizeof full, "C:\\G", title), 1);
        // The needed size counts the terminator. For "Veltane" the line has 29 characters, so the
        // size is 30 and capacities 26 to 31 are tried.
        const int size = static_cast<int>(std::strlen(full)) + 1;
        // This gives four capacities that are too small, then the exact fit and one spare byte.
        for (int capacity = size - 4; capacity <= size + 1; ++capacity) {
            char out[512];
            std::memset(out, 'Z', sizeof out);
            int r = uninstall_compose_command_line(out, capacity, "C:\\G", title);
            if (capacity >= size) {
                EXPECT_EQ(r, 1) << title << " capacity " << capacity;
                EXPECT_STREQ(out, full) << title << " capacity " << capacity;
            } else {
                EXPECT_EQ(r, 0) << title << " capacity " << capacity;
                EXPECT_EQ(out[0], '\0') << title << " capacity " << capacity;
            }
            // Nothing is written at or past the capacity.
            for (int i = capacity; i < static_cast<int>(sizeof out); ++i)
                ASSERT_EQ(out[i], 'Z') << title << " capacity " << capacity << " byte " << i;
        }
    }
}

TEST(UninstallCommandLine, ZeroCapacityWritesNothing) {
    char out[4] = {'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(uninstall_compose_command_line(out, 0, "C:\\G", "t"), 0);
    // With capacity 0, not even the terminator is written.
    EXPECT_EQ(out[0], 'Z');
    // A null buffer is refused even when the capacity is nonzero.
    EXPECT_EQ(uninstall_compose_command_line(nullptr, 10, "C:\\G", "t"), 0);
}

} // namespace
