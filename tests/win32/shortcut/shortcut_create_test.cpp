/*
 * Tests shortcut_create against a scratch desktop. The fixture points the all-users desktop
 * registry value at a temp folder, and the guard restores that value afterwards. Each call runs
 * under a BoxCatcher that reads and dismisses the message box shown with the test caption. Tests
 * then compare the box text with the expected message and inspect the saved .lnk through
 * read_link.
 */
#include <gtest/gtest.h>
#include <string>
#include "framework/globals.h"
#include "launcher/shortcut.h"
#include "tests/win32/shortcut/shortcut_fixture.h"

namespace {

const char caption[] = "shortcut-create テスト";

std::string created_text(const std::string &name) {
    return "デスクトップにショートカットを作成しました。  \n\n　ショートカット名 ： " + name + "  ";
}

std::string not_saved_text(const std::string &name) {
    return "ショートカットを作成できませんでした。  \n\n　ショートカット名 ： " + name + "  ";
}

const char no_desktop_text[] =
    "ショートカットを作成できませんでした。  \nデスクトップのフォルダが見つかりません。  ";

// The catcher starts before shortcut_create because the call waits on its message box until the
// catcher's thread dismisses it. result() joins that thread and returns what it saw.
CaughtBox create(const std::string &name, const std::string &icon) {
    BoxCatcher catcher(caption);
    shortcut_create(nullptr, caption, name.c_str(), icon.c_str());
    return catcher.result();
}

class ShortcutCreate : public ::testing::Test {
  protected:
    void SetUp() override {
        g_app.instance = GetModuleHandleA(nullptr);
        ASSERT_TRUE(common_value.set_text(desktop.path()));
    }
    TempFolder desktop{"shortcut-desktop"};
    // common_value is declared after desktop, so it is destroyed first and puts the registry value
    // back before the folder is removed.
    RegistryValueGuard common_value{HKEY_LOCAL_MACHINE, shortcut_shell_folders_key,
                                    "Common Desktop"};
};

TEST_F(ShortcutCreate, LinksToTheRunningProgramAndSaysSo) {
    const std::string exe = module_path();
    const std::string icon = desktop.file("title.ico");
    const std::string names[] = {"Veltane Test", "shortcut_2nd",
                                 "\x95\x5C\x8E\xA6 \x83\x65\x83\x58"};
    for (const std::string &name : names) {
        // The shell puts its own folder values back when it saves a link.
        ASSERT_TRUE(common_value.set_text(desktop.path()));
        const CaughtBox box = create(name, icon);
        ASSERT_TRUE(box.seen) << name;
        EXPECT_EQ(created_text(name), box.text);
        const LinkInfo info = read_link(desktop.file(name + ".lnk"));
        ASSERT_TRUE(info.ok) << name;
        // Letter case is ignored because the shell may store the path in different case; the
        // expected working folder is the exe path up to its last backslash.
        EXPECT_STRCASEEQ(exe.c_str(), info.target.c_str());
        EXPECT_STRCASEEQ(exe.substr(0, exe.rfind('\\')).c_str(), info.working_dir.c_str());
        EXPECT_EQ("", info.arguments);
        EXPECT_EQ("", info.description);
        EXPECT_STRCASEEQ(icon.c_str(), info.icon_path.c_str());
        EXPECT_EQ(0, info.icon_index);
    }
}

TEST_F(ShortcutCreate, TellsWhenTheLinkCannotBeSaved) {
    // desktop path + "\\" + name + ".lnk" is then exactly 260 bytes; for example, a 40-byte
    // desktop path gives a 215-byte name and 40+1+215+4 = 260.
    const std::string long_name(260 - desktop.path().size() - 5, 'n'); // one byte too many
    const std::string names[] = {"bad?name", long_name};
    for (const std::string &name : names) {
        ASSERT_TRUE(common_value.set_text(desktop.path()));
        const CaughtBox box = create(name, desktop.file("title.ico"));
        ASSERT_TRUE(box.seen) << name;
        EXPECT_EQ(not_saved_text(name), box.text);
        EXPECT_FALSE(file_exists(desktop.file(name + ".lnk"))) << name;
    }
}

// With both desktop values removed there is no folder to save into. Both guards restore their
// values when the test ends.
TEST_F(ShortcutCreate, TellsWhenThereIsNoDesktopFolder) {
    RegistryValueGuard user(HKEY_CURRENT_USER, shortcut_shell_folders_key, "Desktop");
    ASSERT_TRUE(common_value.remove());
    ASSERT_TRUE(user.remove());
    const CaughtBox box = create("shortcut-nowhere", desktop.file("title.ico"));
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(no_desktop_text, box.text);
}

} // namespace
