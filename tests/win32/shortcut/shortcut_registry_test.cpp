/*
 * Checks shortcut_query_machine_value and shortcut_query_user_value with one table that runs each
 * case under HKEY_LOCAL_MACHINE and again under HKEY_CURRENT_USER. The values go under a key named
 * for this process. RegistryValueGuard restores each probe value, and the key is deleted once a
 * root is done. A result of 0 means the value was read into the buffer. A result of 1 means it was
 * missing or too long, and the buffer is then left empty. The last test reads the real shell
 * folder values and then removes the user's Desktop value for a while.
 */
#include <gtest/gtest.h>
#include <string>
#include "launcher/shortcut.h"
#include "tests/win32/shortcut/shortcut_fixture.h"

namespace {

// This matches both query functions: sub-key, value name, output buffer and its size, returning 0
// or 1.
typedef int (*QueryFn)(const char *, const char *, char *, int);

struct Root {
    const char *what;
    HKEY root;
    QueryFn query;
};

const Root roots[] = {
    {"machine", HKEY_LOCAL_MACHINE, shortcut_query_machine_value},
    {"user", HKEY_CURRENT_USER, shortcut_query_user_value},
};

struct ValueCase {
    const char *what;
    DWORD type;
    // The length of data is stored as is, terminator included. So
    // std::string("C:\\Folder\\Desktop", 18) holds 17 characters plus the NUL.
    std::string data; // stored bytes exactly
    int expected;
    std::string expected_text;
};

// The process id keeps parallel runs apart: process 1234 uses
// "Software\\VeltaneShortcutTests-1234".
std::string test_key() {
    return "Software\\VeltaneShortcutTests-" + std::to_string(GetCurrentProcessId());
}

TEST(ShortcutQueryValue, ReadsTerminatedValuesOfAnyType) {
    const std::string s259(259, 'p');
    // The type is not examined, so REG_DWORD and REG_BINARY values are returned as text too. By
    // the case names, SHORTCUT_PATH_SIZE holds 259 bytes plus a terminator. One more byte, with or
    // without a terminator, must give 1 and an empty string.
    const ValueCase cases[] = {
        {"text", REG_SZ, std::string("C:\\Folder\\Desktop", 18), 0, "C:\\Folder\\Desktop"},
        {"two-byte text", REG_SZ, std::string("C:\\\x95\x5C\x8E\xA6", 8), 0,
         "C:\\\x95\x5C\x8E\xA6"},
        {"empty text", REG_SZ, std::string("", 1), 0, ""},
        {"no bytes at all", REG_BINARY, std::string(), 0, ""},
        {"type not examined", REG_DWORD, std::string("ABC", 4), 0, "ABC"},
        {"259 bytes and terminator fill the buffer", REG_SZ, s259 + '\0', 0, s259},
        {"260 bytes and terminator do not fit", REG_SZ, s259 + "q" + '\0', 1, ""},
        {"260 bytes without terminator", REG_BINARY, s259 + "q", 1, ""},
    };
    const std::string key = test_key();
    for (const Root &root : roots) {
        for (const ValueCase &c : cases) {
            // The guard is made anew for each case, and its destructor puts back the former state
            // of Probe before the next case.
            RegistryValueGuard value(root.root, key.c_str(), "Probe");
            ASSERT_TRUE(value.set_bytes(c.type, c.data.data(), static_cast<DWORD>(c.data.size())))
                << root.what << " " << c.what;
            // The 8 spare bytes past SHORTCUT_PATH_SIZE are filled with 'X'. The loop below proves
            // the query never writes beyond the size it was given.
            char buffer[SHORTCUT_PATH_SIZE + 8];
            memset(buffer, 'X', sizeof buffer);
            EXPECT_EQ(c.expected, root.query(key.c_str(), "Probe", buffer, SHORTCUT_PATH_SIZE))
                << root.what << " " << c.what;
            EXPECT_EQ(c.expected_text, std::string(buffer)) << root.what << " " << c.what;
            for (size_t i = SHORTCUT_PATH_SIZE; i < sizeof buffer; ++i)
                ASSERT_EQ('X', buffer[i]) << root.what << " " << c.what << " wrote at " << i;
        }
        // This removes the per-process key once every case of this root has run.
        RegDeleteKeyA(root.root, key.c_str());
    }
}

TEST(ShortcutQueryValue, MissingKeyValueOrEmptySubKeyGiveOne) {
    const std::string key = test_key();
    for (const Root &root : roots) {
        RegistryValueGuard other(root.root, key.c_str(), "Other");
        ASSERT_TRUE(other.set_text("x"));
        // The buffer starts as "old", so an empty result shows that each failure clears it.
        char buffer[SHORTCUT_PATH_SIZE] = "old";
        EXPECT_EQ(1, root.query(key.c_str(), "Missing", buffer, sizeof buffer)) << root.what;
        EXPECT_STREQ("", buffer) << root.what;
        strcpy(buffer, "old");
        EXPECT_EQ(1, root.query((key + "\\NoSuchKey").c_str(), "Other", buffer, sizeof buffer))
            << root.what;
        EXPECT_STREQ("", buffer) << root.what;
        strcpy(buffer, "old");
        // An empty sub-key must also give 1, even though the key does hold "Other".
        EXPECT_EQ(1, root.query("", "Other", buffer, sizeof buffer)) << root.what;
        EXPECT_STREQ("", buffer) << root.what;
        // The same key and value read correctly here. This shows the three failures above came
        // only from the missing piece in each.
        EXPECT_EQ(0, root.query(key.c_str(), "Other", buffer, sizeof buffer)) << root.what;
        EXPECT_STREQ("x", buffer) << root.what;
    }
    // The guard for "Other" has already been destroyed with each loop turn, so only the keys
    // remain to delete.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

TEST(ShortcutQueryValue, ReadsTheShellFolderValues) {
    // The values a fresh prefix holds: the all-users and the user's desktop.
    char common[SHORTCUT_PATH_SIZE];
    // Both desktop paths must exist, contain "Desktop" and differ from each other. This shows each
    // function reads its own root.
    ASSERT_EQ(0, shortcut_query_machine_value(shortcut_shell_folders_key, "Common Desktop", common,
                                              sizeof common));
    EXPECT_NE(std::string::npos, std::string(common).find("Desktop")) << common;
    char user[SHORTCUT_PATH_SIZE] = "old";
    ASSERT_EQ(0, shortcut_user_desktop_folder(user, sizeof user));
    EXPECT_NE(std::string::npos, std::string(user).find("Desktop")) << user;
    EXPECT_NE(std::string(common), std::string(user));

    RegistryValueGuard desktop(HKEY_CURRENT_USER, shortcut_shell_folders_key, "Desktop");
    // With the user's Desktop value deleted, the user folder lookup must give 1 and an empty
    // string. The guard puts the value back when the test ends.
    ASSERT_TRUE(desktop.remove());
    EXPECT_EQ(1, shortcut_user_desktop_folder(user, sizeof user));
    EXPECT_STREQ("", user);
}

} // namespace
