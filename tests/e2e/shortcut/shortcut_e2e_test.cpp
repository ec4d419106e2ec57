// Start.exe's shortcut button and /START run with a free name, on either
// desktop, each link read back.
#include <gtest/gtest.h>
#include <string>
#include "tests/e2e/shortcut/shortcut_e2e_support.h"
#include "tests/win32/shortcut/shortcut_fixture.h"

namespace {

// The key that holds the desktop folder values; it is used below with RegistryValueGuard to change
// "Common Desktop".
const char kShellFolders[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The link points at the install's own Start.exe, from its folder, with the
// title's icon.
void expect_launcher_link(const std::string &link, const StartRun &run) {
    RobotShortcut sc;
    // An ASSERT in a void helper ends only this helper, so the calling test goes on after a failed
    // read.
    ASSERT_TRUE(robot_read_shortcut(link.c_str(), &sc)) << link;
    // Paths are compared in lower case, so a difference only in letter case does not fail.
    EXPECT_EQ(robot_lower(run.install().exe_path()), robot_lower(sc.target));
    EXPECT_EQ(robot_lower(run.install().program()), robot_lower(sc.workdir));
    EXPECT_EQ("", sc.arguments);
    EXPECT_EQ("", sc.description);
    EXPECT_EQ(robot_lower(run.install().data() + "\\title.ico"), robot_lower(sc.icon_path));
    EXPECT_EQ(0, sc.icon_index);
}

TEST(ShortcutButton, FreeNameIsCreatedAtOnceWithoutTheNameRule) {
    const std::string title = unique("shortcut-free テスト");
    // Space, full stop and a two-byte character with the trail byte 0x5C: no name
    // rule on this path.
    const std::string name = unique("shortcut free.name 表示");
    // The cleanup is set up before the run, so the link is deleted even when an ASSERT ends the
    // test early.
    const std::string link = common_desktop() + "\\" + name + ".lnk";
    FileCleanup cleanup;
    cleanup.add(link);
    StartRun run(title, name);
    ASSERT_TRUE(run.ok());
    // The link must not exist yet, so a link found later was made by this run.
    ASSERT_FALSE(robot_file_exists(link));

    ASSERT_TRUE(robot_press(run.panel(), kShortcut));
    HWND box;
    const BoxSeen seen = wait_box(run.pid(), &box);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(title, seen.caption);
    EXPECT_EQ(created_text(name), seen.text);
    EXPECT_EQ(run.panel(), seen.owner);
    EXPECT_TRUE(seen.ok && !seen.yes && !seen.no);
    EXPECT_NE(nullptr, seen.icon);
    // With a limit of 0, this scans once, which shows that a free name went straight to creation
    // without the rename dialog.
    EXPECT_EQ(nullptr, wait_rename(run.pid(), 0));
    ASSERT_TRUE(answer_box(box, IDOK));

    expect_launcher_link(link, run);
    EXPECT_TRUE(IsWindowEnabled(run.panel()));
    EXPECT_TRUE(run.finish());
}

TEST(ShortcutStartSwitch, MakesTheShortcutThenTellsHowToStart) {
    const std::string title = unique("shortcut-start");
    const std::string name = unique("shortcut-start");
    const std::string link = common_desktop() + "\\" + name + ".lnk";
    FileCleanup cleanup;
    cleanup.add(link);
    StartRun run(title, name, "/START");
    ASSERT_TRUE(run.ok());
    BoxSeen created, info;
    // The first box comes while the /START run is still starting, so it gets the longer start
    // limit; later boxes use the default wait.
    ASSERT_TRUE(take(run.pid(), &created, kStartLimit));
    EXPECT_EQ(title, created.caption);
    EXPECT_EQ(created_text(name), created.text);
    ASSERT_TRUE(take(run.pid(), &info));
    EXPECT_EQ(title, info.caption);
    EXPECT_EQ(kStartInfoText, info.text);
    expect_launcher_link(link, run);
    EXPECT_TRUE(run.finish());
}

TEST(ShortcutStartSwitch, InformationFollowsACancelledRename) {
    const std::string title = unique("shortcut-start-taken");
    const std::string name = unique("shortcut-start-taken");
    const std::string link = common_desktop() + "\\" + name + ".lnk";
    FileCleanup cleanup;
    cleanup.add(link);
    // The placeholder takes the name, so the /start run opens the rename dialog instead of
    // creating the link; the lower-case switch is matched like "/START".
    ASSERT_TRUE(robot_write_file(link, "placeholder"));
    StartRun run(title, name, "/start");
    ASSERT_TRUE(run.ok());
    HWND dialog = wait_rename(run.pid(), kStartLimit);
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(robot_press(dialog, kRenameCancel));
    BoxSeen info;
    ASSERT_TRUE(take(run.pid(), &info));
    EXPECT_EQ(title, info.caption);
    EXPECT_EQ(kStartInfoText, info.text);
    std::string bytes;
    ASSERT_TRUE(robot_read_file(link, &bytes));
    // The cancelled rename left the taken file as it was.
    EXPECT_EQ("placeholder", bytes);
    EXPECT_TRUE(run.finish());
}

// An empty name makes no nameless ".lnk" file: the user is told, and the
// information still follows.
TEST(ShortcutStartSwitch, EmptyNameMakesNoLink) {
    const std::string title = unique("shortcut-start-empty");
    const std::string nameless = common_desktop() + "\\.lnk";
    ASSERT_FALSE(robot_file_exists(nameless));
    // A /START run does not look for the panel, so the startup warning for the empty name does not
    // make ok() false; the test takes it as the first of three boxes.
    StartRun run(title, "", "/START");
    ASSERT_TRUE(run.ok());
    BoxSeen warning, refused, info;
    ASSERT_TRUE(take(run.pid(), &warning, kStartLimit));
    EXPECT_EQ("警告", warning.caption);
    EXPECT_EQ("SHORTCUT_NAME を設定して下さい。", warning.text);
    ASSERT_TRUE(take(run.pid(), &refused));
    EXPECT_EQ(title, refused.caption);
    EXPECT_EQ(kEmptyNameText, refused.text);
    EXPECT_TRUE(refused.ok && !refused.yes && !refused.no);
    ASSERT_TRUE(take(run.pid(), &info));
    EXPECT_EQ(kStartInfoText, info.text);
    EXPECT_TRUE(run.finish());
    // The nameless path is checked before and after the run, so any file there was made by this
    // run.
    EXPECT_FALSE(robot_file_exists(nameless));
}

// Without a usable machine-wide value the user's desktop is used for both the
// existence test and the link, even where the all-users desktop has the name.
TEST(ShortcutDesktop, UserDesktopWhenTheMachineValueIsMissingOrNamesNoFolder) {
    const std::string common = common_desktop();
    const std::string user = user_desktop();
    ASSERT_FALSE(common.empty());
    ASSERT_FALSE(user.empty());
    struct Case {
        const char *what;
        bool remove;
    };
    const Case cases[] = {{"no value", true}, {"missing folder", false}};
    for (const Case &c : cases) {
        // The suffix gives each case its own name, because unique() alone would repeat the same
        // name within one process.
        const std::string name = unique(std::string("shortcut-user-") + (c.remove ? "a" : "b"));
        FileCleanup cleanup;
        cleanup.add(user + "\\" + name + ".lnk");
        cleanup.add(common + "\\" + name + ".lnk");
        // A placeholder with the same name on the all-users desktop must not send the run to the
        // rename dialog, and it is checked below to be unchanged.
        ASSERT_TRUE(robot_write_file(common + "\\" + name + ".lnk", "placeholder"));
        // The guard is declared inside the loop, so it goes out of scope at the end of each case,
        // before the cleanup made just above it.
        RegistryValueGuard value(HKEY_LOCAL_MACHINE, kShellFolders, "Common Desktop");
        ASSERT_TRUE(c.remove ? value.remove() : value.set_text(common + "\\shortcut-missing"))
            << c.what;

        StartRun run(unique("shortcut-user"), name, "/START");
        ASSERT_TRUE(run.ok()) << c.what;
        BoxSeen created, info;
        ASSERT_TRUE(take(run.pid(), &created, kStartLimit)) << c.what;
        EXPECT_EQ(created_text(name), created.text) << c.what;
        ASSERT_TRUE(take(run.pid(), &info)) << c.what;
        EXPECT_EQ(kStartInfoText, info.text) << c.what;
        // The link is read back from the user's desktop, not from the machine-wide one.
        expect_launcher_link(user + "\\" + name + ".lnk", run);
        std::string bytes;
        ASSERT_TRUE(robot_read_file(common + "\\" + name + ".lnk", &bytes)) << c.what;
        EXPECT_EQ("placeholder", bytes) << c.what;
        EXPECT_TRUE(run.finish()) << c.what;
    }
}

} // namespace
