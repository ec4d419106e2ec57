/*
 * Checks shortcut_link_path. It writes folder, a backslash, the name and .lnk into dest and
 * returns 1 when the whole result fits the given size with its terminator. Otherwise, or for an
 * empty or null folder or a null name, it returns 0 and leaves dest empty. Each case writes into a
 * buffer 8 bytes longer than SHORTCUT_PATH_SIZE, filled with X, and checks the extra bytes stay
 * untouched. Format characters and two-byte names are copied as they are.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "launcher/shortcut.h"

namespace {

struct PathCase {
    const char *what;
    std::string folder;
    std::string name;
    int expected_ok;
    std::string expected;
};

TEST(ShortcutLinkPath, ComposesOrRefusesWhole) {
    const std::string folder200 = "C:\\" + std::string(197, 'd');
    const std::string fits_name(254 - 200, 'n'); // 200 + 1 + 54 + 4 + 1 = 260 bytes
    const PathCase cases[] = {
        {"plain", "C:\\Users\\u\\Desktop", "Veltane", 1, "C:\\Users\\u\\Desktop\\Veltane.lnk"},
        {"name with a space", "C:\\D", "Vel tane", 1, "C:\\D\\Vel tane.lnk"},
        {"format characters in the name stay", "C:\\D", "a%s^&@#", 1, "C:\\D\\a%s^&@#.lnk"},
        {"two-byte name", "C:\\D", "\x95\x5C\x8E\xA6", 1, "C:\\D\\\x95\x5C\x8E\xA6.lnk"},
        {"exactly 260 bytes", folder200, fits_name, 1, folder200 + "\\" + fits_name + ".lnk"},
        {"one byte too long", folder200, fits_name + "n", 0, ""},
        {"far too long", folder200, std::string(259, 'n'), 0, ""},
        {"empty folder", "", "Veltane", 0, ""},
    };
    for (const PathCase &c : cases) {
        char dest[SHORTCUT_PATH_SIZE + 8];
        memset(dest, 'X', sizeof dest);
        EXPECT_EQ(c.expected_ok,
                  shortcut_link_path(dest, SHORTCUT_PATH_SIZE, c.folder.c_str(), c.name.c_str()))
            << c.what;
        EXPECT_EQ(c.expected, std::string(dest)) << c.what;
        // Nothing is written past the given size.
        for (size_t i = SHORTCUT_PATH_SIZE; i < sizeof dest; ++i)
            EXPECT_EQ('X', dest[i]) << c.what << " at " << i;
    }
}

TEST(ShortcutLinkPath, NullFolderOrNameIsRefused) {
    // dest starts as old, so an empty result shows that the refusal cleared it.
    char dest[SHORTCUT_PATH_SIZE] = "old";
    EXPECT_EQ(0, shortcut_link_path(dest, sizeof dest, nullptr, "a"));
    EXPECT_STREQ("", dest);
    strcpy(dest, "old");
    EXPECT_EQ(0, shortcut_link_path(dest, sizeof dest, "C:\\D", nullptr));
    EXPECT_STREQ("", dest);
}

} // namespace
