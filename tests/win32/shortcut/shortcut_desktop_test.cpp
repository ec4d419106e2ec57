/*
 * Checks how the desktop folder is chosen and how links are looked up in it.
 * shortcut_desktop_folder takes the all-users value only when it names an existing folder;
 * otherwise it falls back to the user's value, and to an empty string when neither can be read.
 * shortcut_exists then reports 1 only for a name.lnk file in the chosen folder. RegistryValueGuard
 * changes the registry values for each case and restores them on scope exit.
 */
#include <gtest/gtest.h>
#include <string>
#include "launcher/shortcut.h"
#include "tests/win32/shortcut/shortcut_fixture.h"

namespace {

// The user's desktop as the registry holds it, read here, not through the
// functions under test.
std::string user_desktop() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, shortcut_shell_folders_key, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::string();
    char user[MAX_PATH + 1] = {};
    // Passing MAX_PATH for a MAX_PATH + 1 zero-filled buffer keeps one byte for the terminator
    // even if the stored text is not terminated. A missing key or value, or a type other than
    // REG_SZ, gives an empty string.
    DWORD size = MAX_PATH, type = 0;
    const LONG status =
        RegQueryValueExA(key, "Desktop", nullptr, &type, reinterpret_cast<BYTE *>(user), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(user) : std::string();
}

std::string desktop() {
    // Prefilling with "old" shows that the function overwrites the buffer: the empty case must
    // read "" rather than leftover text.
    char folder[SHORTCUT_PATH_SIZE] = "old";
    shortcut_desktop_folder(folder, sizeof folder);
    return folder;
}

TEST(ShortcutDesktopFolder, AllUsersOnlyWhenTheValueNamesAFolder) {
    TempFolder common("shortcut-common");
    ASSERT_TRUE(make_file(common.file("plain-file")));
    const std::string user = user_desktop();
    ASSERT_FALSE(user.empty());

    RegistryValueGuard value(HKEY_LOCAL_MACHINE, shortcut_shell_folders_key, "Common Desktop");
    struct Case {
        const char *what;
        bool remove;
        std::string text;
        std::string expected;
    };
    // Only an existing folder is taken. A missing path, a plain file, an empty value and a removed
    // value all fall back to the user's desktop.
    const Case cases[] = {
        {"existing folder", false, common.path(), common.path()},
        {"missing folder", false, common.file("missing"), user},
        {"a file, not a folder", false, common.file("plain-file"), user},
        {"empty value", false, "", user},
        {"no value", true, "", user},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.remove ? value.remove() : value.set_text(c.text)) << c.what;
        EXPECT_EQ(c.expected, desktop()) << c.what;
    }
}

TEST(ShortcutDesktopFolder, EmptyWhenNeitherValueCanBeRead) {
    RegistryValueGuard common(HKEY_LOCAL_MACHINE, shortcut_shell_folders_key, "Common Desktop");
    RegistryValueGuard user(HKEY_CURRENT_USER, shortcut_shell_folders_key, "Desktop");
    ASSERT_TRUE(common.remove());
    ASSERT_TRUE(user.remove());
    EXPECT_EQ("", desktop());
    // No folder: nothing is looked up at the root of the current drive.
    EXPECT_EQ(0, shortcut_exists("shortcut-none"));
}

TEST(ShortcutExists, OnlyALinkFileInTheChosenDesktopCounts) {
    TempFolder common("shortcut-exists");
    RegistryValueGuard value(HKEY_LOCAL_MACHINE, shortcut_shell_folders_key, "Common Desktop");
    ASSERT_TRUE(value.set_text(common.path()));
    ASSERT_TRUE(make_file(common.file("Veltane.lnk")));
    ASSERT_TRUE(make_file(common.file("Vel tane x.lnk")));
    ASSERT_TRUE(make_file(common.file("\x95\x5C\x8E\xA6_x.lnk"))); // trail byte 0x5C
    ASSERT_TRUE(make_file(common.file("plain")));
    // A folder named Folder.lnk checks that only files count as links.
    ASSERT_TRUE(CreateDirectoryA(common.file("Folder.lnk").c_str(), nullptr));

    struct Case {
        const char *what;
        std::string name;
        int expected;
    };
    const Case cases[] = {
        {"link file", "Veltane", 1},
        {"letter case does not matter to the file system", "VELTANE", 1},
        {"name with a space", "Vel tane x", 1},
        {"two-byte name", "\x95\x5C\x8E\xA6_x", 1},
        {"no link", "Other", 0},
        {"file without the extension", "plain", 0},
        {"a folder of that name", "Folder", 0},
        {"path too long for 260 bytes", std::string(255, 'n'), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, shortcut_exists(c.name.c_str())) << c.what;

    // With the value gone the same names are looked for on the user's desktop.
    ASSERT_TRUE(value.set_text(common.file("missing")));
    EXPECT_EQ(0, shortcut_exists("Veltane"));
    // The folder is removed here because the TempFolder destructor deletes files and only empty
    // subfolders.
    RemoveDirectoryA(common.file("Folder.lnk").c_str());
}

} // namespace
