/*
 * Checks app_derive_names over a table of module paths: from slots[0] it takes the upper-cased
 * file stem before the first dot as program and window name, builds a class name and a registry
 * key from it, and rewrites slots 0 and 2 to 8 to the directory while slot 1 stays. A path without
 * a backslash falls back to a default name and keeps the whole path as directory, and a Shift-JIS
 * second byte equal to a backslash never splits the path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/globals.h"
#include "launcher/app.h"

namespace {

struct NameCase {
    const char *module_path;
    const char *program_name;
    const char *class_name;
    const char *program_dir; // slots 0 and 2 to 8
};

// Sources are compiled to Shift-JIS: 表 is 0x95 0x5C and ソ is 0x83 0x5C, both
// with a second byte equal to a backslash.
const NameCase kNameCases[] = {
    {"C:\\Game\\Start.exe", "START", "Ostrevan_Pendrel_START", "C:\\Game"},
    {"C:\\Game\\a.b.exe", "A", "Ostrevan_Pendrel_A", "C:\\Game"},
    {"C:\\Game\\tessaly.exe", "TESSALY", "Ostrevan_Pendrel_Tessaly", "C:\\Game"},
    {"C:\\Game\\TESSALY.EXE", "TESSALY", "Ostrevan_Pendrel_Tessaly", "C:\\Game"},
    {"C:\\Game\\TeSsAlY.exe", "TESSALY", "Ostrevan_Pendrel_Tessaly", "C:\\Game"},
    {"C:\\Game\\tessaly2.exe", "TESSALY2", "Ostrevan_Pendrel_TESSALY2", "C:\\Game"},
    {"C:\\Game\\noext", "NOEXT", "Ostrevan_Pendrel_NOEXT", "C:\\Game"},
    {"Start.exe", "TOBRIEL", "Ostrevan_Pendrel_TOBRIEL", "Start.exe"},
    {"", "TOBRIEL", "Ostrevan_Pendrel_TOBRIEL", ""},
    {"C:\\ソフト\\start.exe", "START", "Ostrevan_Pendrel_START", "C:\\ソフト"},
    {"C:\\Game\\表.exe", "表", "Ostrevan_Pendrel_表", "C:\\Game"},
    {"C:\\Game\\ａbc.exe", "ａBC", "Ostrevan_Pendrel_ａBC", "C:\\Game"},
    {"\\\\server\\share\\x\\Start.exe", "START", "Ostrevan_Pendrel_START", "\\\\server\\share\\x"},
};

TEST(AppDeriveNames, NamesAndDirectoriesFromTheModulePath) {
    for (const NameCase &c : kNameCases) {
        SCOPED_TRACE(c.module_path);
        // The non-zero fill leaves skipped fields unterminated, so any field the function does not
        // write fails the comparison.
        std::memset(&g_app, 0x7A, sizeof g_app);
        std::strcpy(g_app.slots[0], c.module_path);
        std::strcpy(g_app.slots[1], "D:\\cwd");
        app_derive_names();
        EXPECT_STREQ(g_app.program_name, c.program_name);
        EXPECT_STREQ(g_app.window_name, c.program_name);
        EXPECT_STREQ(g_app.class_name, c.class_name);
        EXPECT_EQ(std::string(g_app.registry_key), std::string("SoftWare\\") + c.program_name);
        EXPECT_STREQ(g_app.slots[0], c.program_dir);
        EXPECT_STREQ(g_app.slots[1], "D:\\cwd");
        for (int slot = 2; slot < APP_SLOT_COUNT; ++slot)
            EXPECT_STREQ(g_app.slots[slot], c.program_dir);
    }
}

// The 252-byte stem must reach every derived name whole, prefix included, and the directory left
// is just the drive, without a trailing backslash.
TEST(AppDeriveNames, LongestFileNameFitsEveryField) {
    // A 259-byte module path whose file name takes all but the drive part.
    std::memset(&g_app, 0, sizeof g_app);
    std::string path = "C:\\" + std::string(252, 'n') + ".exe";
    ASSERT_EQ(path.size(), 259u);
    std::strcpy(g_app.slots[0], path.c_str());
    app_derive_names();
    EXPECT_EQ(std::string(g_app.program_name), std::string(252, 'N'));
    EXPECT_EQ(std::string(g_app.class_name), "Ostrevan_Pendrel_" + std::string(252, 'N'));
    EXPECT_EQ(std::string(g_app.registry_key), "SoftWare\\" + std::string(252, 'N'));
    EXPECT_STREQ(g_app.slots[0], "C:");
}

} // namespace
