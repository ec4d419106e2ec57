// Start.exe's rename dialog, opened by the shortcut button when a shortcut of
// the configured name is already on the desktop.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/e2e/shortcut/shortcut_e2e_support.h"

namespace {

// An install whose shortcut name is taken on the all-users desktop by a
// placeholder file, its panel open and the button pressed.
class RenameDialog : public ::testing::Test {
  protected:
    void open(const std::string &tag, const std::string &name = "") {
        title_ = unique("shortcut-" + tag);
        name_ = name.empty() ? unique("shortcut_" + tag) : name; // within the name rule
        desktop_ = common_desktop();
        ASSERT_FALSE(desktop_.empty());
        taken_ = link(name_);
        cleanup_.add(taken_);
        ASSERT_TRUE(robot_write_file(taken_, "placeholder"));
        run_.reset(new StartRun(title_, name_));
        ASSERT_TRUE(run_->ok());
        ASSERT_TRUE(robot_press(run_->panel(), kShortcut));
        dialog_ = wait_rename(run_->pid());
        ASSERT_NE(nullptr, dialog_);
        edit_ = GetDlgItem(dialog_, kRenameEdit);
        ASSERT_NE(nullptr, edit_);
        // The caption is put in right after the dialog has been created.
        ASSERT_TRUE(robot_settle(dialog_));
    }
    std::string link(const std::string &name) { return desktop_ + "\\" + name + ".lnk"; }
    std::string field() { return robot_item_text(dialog_, kRenameEdit); }
    bool placeholder_kept() {
        std::string bytes;
        return robot_read_file(taken_, &bytes) && bytes == "placeholder";
    }
    // Puts a name into the field as a paste would, then presses the create button.
    void create_with(const std::string &name) {
        ASSERT_TRUE(robot_set_text(edit_, name.c_str()));
        ASSERT_TRUE(robot_settle(dialog_));
        ASSERT_TRUE(robot_press(dialog_, kRenameCreate));
    }

    std::string title_, name_, desktop_, taken_;
    FileCleanup cleanup_;
    std::unique_ptr<StartRun> run_;
    HWND dialog_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(RenameDialog, OpensCentredOverTheDisabledPanelWithTheName) {
    open("rename_open");
    EXPECT_EQ(title_, robot_window_text(dialog_));
    EXPECT_EQ(name_, field());
    EXPECT_EQ(run_->panel(), GetWindow(dialog_, GW_OWNER));
    EXPECT_FALSE(IsWindowEnabled(run_->panel()));
    RECT r;
    ASSERT_TRUE(GetWindowRect(dialog_, &r));
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2, r.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, r.top);
    ASSERT_TRUE(robot_press(dialog_, kRenameCancel));
    EXPECT_TRUE(wait_gone(dialog_));
    EXPECT_TRUE(run_->finish());
}

// A quit message while the dialog runs closes it as cancelled and still ends
// the loops outside it, so the program ends instead of waiting on.
TEST_F(RenameDialog, QuitMessageEndsTheDialogAndTheProgram) {
    open("rename_quit");
    const DWORD thread = GetWindowThreadProcessId(dialog_, nullptr);
    ASSERT_TRUE(PostThreadMessageA(thread, WM_QUIT, 0, 0));
    EXPECT_TRUE(wait_gone(dialog_));
    EXPECT_TRUE(robot_wait_exit(*run_->process(), kStartLimit, nullptr));
    EXPECT_TRUE(placeholder_kept());
}

TEST_F(RenameDialog, UnchangedNameAsksToOverwriteNoKeepsTheDialogYesOverwrites) {
    open("rename_over");
    ASSERT_TRUE(robot_press(dialog_, kRenameCreate));
    HWND box;
    BoxSeen seen = wait_box(run_->pid(), &box);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(title_, seen.caption);
    EXPECT_EQ(overwrite_text(name_), seen.text);
    EXPECT_EQ(dialog_, seen.owner);
    EXPECT_TRUE(seen.yes && seen.no && !seen.ok);
    const HICON exclamation = seen.icon;
    EXPECT_NE(nullptr, exclamation);
    ASSERT_TRUE(answer_box(box, IDNO));
    ASSERT_TRUE(robot_settle(dialog_));
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ(name_, field());
    EXPECT_FALSE(IsWindowEnabled(run_->panel()));
    EXPECT_TRUE(placeholder_kept());

    ASSERT_TRUE(robot_press(dialog_, kRenameCreate));
    seen = wait_box(run_->pid(), &box);
    ASSERT_EQ(overwrite_text(name_), seen.text);
    ASSERT_TRUE(answer_box(box, IDYES));
    EXPECT_TRUE(wait_gone(dialog_));
    seen = wait_box(run_->pid(), &box);
    EXPECT_EQ(title_, seen.caption);
    EXPECT_EQ(created_text(name_), seen.text);
    EXPECT_EQ(run_->panel(), seen.owner);
    EXPECT_TRUE(seen.ok && !seen.yes && !seen.no);
    EXPECT_NE(nullptr, seen.icon);
    EXPECT_NE(exclamation, seen.icon); // information, not exclamation
    ASSERT_TRUE(answer_box(box, IDOK));
    EXPECT_TRUE(IsWindowEnabled(run_->panel()));
    RobotShortcut sc;
    ASSERT_TRUE(robot_read_shortcut(taken_.c_str(), &sc));
    EXPECT_EQ(robot_lower(run_->install().exe_path()), robot_lower(sc.target));
    EXPECT_EQ(robot_lower(run_->install().program()), robot_lower(sc.workdir));
    EXPECT_EQ(robot_lower(run_->install().data() + "\\title.ico"), robot_lower(sc.icon_path));
    EXPECT_EQ(0, sc.icon_index);
    EXPECT_TRUE(run_->finish());
}

TEST_F(RenameDialog, NamesOutsideTheRuleAndEmptyNamesAreRefused) {
    open("rename_rule");
    struct Case {
        const char *what;
        std::string name;
        std::string text;
        bool error; // error icon and OK, else information icon and Yes/No
    };
    const std::string free_name = unique("shortcut_ＡＢ_表示");
    const Case cases[] = {
        {"space", "a b", invalid_text("a b"), true},
        {"full stop", "a.b", invalid_text("a.b"), true},
        {"half-width katakana", "\xB1\xB2\xB3", invalid_text("\xB1\xB2\xB3"), true},
        {"empty", "", kEmptyNameText, true},
        // Valid names ask before they are used; No keeps the dialog as it is.
        {"full-width with digits and underscores", "ＡＢ_１２_ｘ", new_name_text("ＡＢ_１２_ｘ"),
         false},
        {"new name", free_name, new_name_text(free_name), false},
    };
    std::vector<HICON> error_icons, info_icons;
    for (const Case &c : cases) {
        create_with(c.name);
        HWND box;
        const BoxSeen seen = wait_box(run_->pid(), &box);
        ASSERT_TRUE(seen.seen) << c.what;
        EXPECT_EQ(title_, seen.caption) << c.what;
        EXPECT_EQ(c.text, seen.text) << c.what;
        EXPECT_EQ(dialog_, seen.owner) << c.what;
        EXPECT_NE(nullptr, seen.icon) << c.what;
        EXPECT_EQ(c.error, seen.ok && !seen.yes && !seen.no) << c.what;
        EXPECT_EQ(!c.error, !seen.ok && seen.yes && seen.no) << c.what;
        (c.error ? error_icons : info_icons).push_back(seen.icon);
        ASSERT_TRUE(robot_close_box(box)) << c.what; // OK, or No on a question
        ASSERT_TRUE(robot_settle(dialog_));
        EXPECT_TRUE(IsWindowVisible(dialog_)) << c.what;
        EXPECT_EQ(c.name, field()) << c.what;
    }
    EXPECT_FALSE(robot_file_exists(link(free_name)));
    // One icon for the refusals, another for the questions.
    ASSERT_FALSE(error_icons.empty());
    ASSERT_FALSE(info_icons.empty());
    for (HICON icon : error_icons)
        EXPECT_EQ(error_icons[0], icon);
    for (HICON icon : info_icons)
        EXPECT_EQ(info_icons[0], icon);
    EXPECT_NE(error_icons[0], info_icons[0]);

    // Yes on a new name makes the link under it and leaves the taken one alone.
    cleanup_.add(link(free_name));
    create_with(free_name);
    HWND box;
    BoxSeen seen = wait_box(run_->pid(), &box);
    ASSERT_EQ(new_name_text(free_name), seen.text);
    ASSERT_TRUE(answer_box(box, IDYES));
    seen = wait_box(run_->pid(), &box);
    EXPECT_EQ(created_text(free_name), seen.text);
    EXPECT_EQ(info_icons[0], seen.icon); // the created box has the information icon too
    ASSERT_TRUE(answer_box(box, IDOK));
    RobotShortcut sc;
    EXPECT_TRUE(robot_read_shortcut(link(free_name).c_str(), &sc));
    EXPECT_EQ(robot_lower(run_->install().exe_path()), robot_lower(sc.target));
    EXPECT_TRUE(placeholder_kept());
    EXPECT_TRUE(run_->finish());
}

TEST_F(RenameDialog, NameFieldAndSizeStayWithinTheirBounds) {
    // A configured name of 70 bytes is cut when the dialog opens.
    std::string configured = unique("shortcut_long");
    while (configured.size() < 70)
        configured += static_cast<char>('a' + configured.size() % 26);
    open("rename_long", configured);
    EXPECT_EQ(configured.substr(0, 63), field());

    std::string typed;
    for (int i = 0; typed.size() < 70; ++i)
        typed += static_cast<char>(
            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"[i % 63]);
    const std::string straddle = std::string(62, 'k') + "あ" + "zz"; // あ at bytes 62 and 63
    struct Case {
        const char *what;
        bool type; // typed character by character, else put in whole
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"typed 70 bytes", true, typed, typed.substr(0, 63)},
        {"pasted 70 bytes", false, typed, typed.substr(0, 63)},
        {"exactly 63 bytes", false, typed.substr(0, 63), typed.substr(0, 63)},
        {"pasted two-byte character across byte 63", false, straddle, std::string(62, 'k')},
        {"typed two-byte character across byte 63", true, std::string(62, 'k') + "あ",
         std::string(62, 'k')},
        {"two-byte character ending at byte 63", false, std::string(61, 'k') + "あ" + "zz",
         std::string(61, 'k') + "あ"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(robot_set_text(edit_, ""));
        if (c.type)
            ASSERT_TRUE(robot_type(edit_, c.text.c_str())) << c.what;
        else
            ASSERT_TRUE(robot_set_text(edit_, c.text.c_str())) << c.what;
        ASSERT_TRUE(robot_settle(dialog_));
        EXPECT_EQ(c.expected, field()) << c.what;
    }

    // A drag on an edge keeps the dialog between its first size and the
    // system's largest tracking size; the other sides stay where they are.
    RECT first;
    ASSERT_TRUE(GetWindowRect(dialog_, &first));
    const int w = first.right - first.left, h = first.bottom - first.top;
    const int max_w = GetSystemMetrics(SM_CXMAXTRACK), max_h = GetSystemMetrics(SM_CYMAXTRACK);
    struct Drag {
        const char *what;
        int edge;
        RECT in, expected;
    };
    const Drag drags[] = {
        {"right, smaller", WMSZ_RIGHT, {10, 20, 30, 40}, {10, 20, 10 + w, 40}},
        {"top left, smaller", WMSZ_TOPLEFT, {100, 100, 110, 110}, {110 - w, 110 - h, 110, 110}},
        {"bottom, larger than the screen allows",
         WMSZ_BOTTOM,
         {0, 0, w, max_h + 500},
         {0, 0, w, max_h}},
        {"left, larger", WMSZ_LEFT, {0, 0, max_w + 50, h}, {50, 0, max_w + 50, h}},
    };
    for (const Drag &d : drags) {
        RECT r = d.in;
        DWORD_PTR result = 0;
        ASSERT_TRUE(SendMessageTimeoutA(dialog_, WM_SIZING, d.edge, reinterpret_cast<LPARAM>(&r),
                                        SMTO_ABORTIFHUNG, kRobotWait, &result))
            << d.what;
        EXPECT_TRUE(EqualRect(&d.expected, &r))
            << d.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    // The restore button brings back the configured name, cut the same way.
    ASSERT_TRUE(robot_press(dialog_, kRenameRestore));
    ASSERT_TRUE(robot_settle(dialog_));
    EXPECT_EQ(configured.substr(0, 63), field());
    ASSERT_TRUE(robot_press(dialog_, kRenameCancel));
    EXPECT_TRUE(wait_gone(dialog_));
    EXPECT_TRUE(run_->finish());
}

TEST_F(RenameDialog, EnterAndEscDoNothingTheCloseBoxCancels) {
    open("rename_keys");
    ASSERT_TRUE(robot_set_text(edit_, "shortcut_changed"));
    ASSERT_TRUE(robot_key(edit_, VK_RETURN));
    ASSERT_TRUE(robot_key(edit_, VK_ESCAPE));
    ASSERT_TRUE(robot_settle(dialog_));
    EXPECT_TRUE(no_box_within(run_->pid(), 500));
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ("shortcut_changed", field());

    ASSERT_TRUE(PostMessageA(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0));
    EXPECT_TRUE(wait_gone(dialog_));
    EXPECT_TRUE(no_box_within(run_->pid(), 500));
    EXPECT_TRUE(IsWindowEnabled(run_->panel()));
    EXPECT_TRUE(placeholder_kept());
    EXPECT_FALSE(robot_file_exists(link("shortcut_changed")));

    // The panel works on: the button opens the dialog again.
    ASSERT_TRUE(robot_press(run_->panel(), kShortcut));
    HWND again = wait_rename(run_->pid());
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(name_, robot_item_text(again, kRenameEdit));
    ASSERT_TRUE(robot_press(again, kRenameCancel));
    EXPECT_TRUE(wait_gone(again));
    EXPECT_TRUE(IsWindowEnabled(run_->panel()));
    EXPECT_TRUE(run_->finish());
    // Once Start has ended, no link can come late either.
    EXPECT_FALSE(robot_file_exists(link("shortcut_changed")));
}

} // namespace
