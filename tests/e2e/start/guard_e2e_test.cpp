// One launcher per title: a second Start.exe of a running title ends at once
// and brings the first one's panel forward.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/start/start_support.h"

namespace {

std::string guard_title(const char *what) {
    static int counter = 0;
    char buf[96];
    snprintf(buf, sizeof buf, "launcher-guard-%s-%lu-%d", what, GetCurrentProcessId(), ++counter);
    return buf;
}

Layout layout_for(const std::string &title, const char *program_name = "Start.exe") {
    Layout l;
    l.title = ini(title);
    l.shortcut = ini("link");
    l.icon = ini("game.ico");
    l.manual = ini("manual.txt");
    l.exe = ini("game.exe");
    l.program_name = program_name;
    return l;
}

// A launcher started from an install; owns the process until the test ends.
struct Launch {
    RobotProcess p;
    RobotGuard guard{&p};
    std::vector<SeenBox> boxes;
    HWND panel = nullptr;
};

std::unique_ptr<Launch> open_panel(const Install &in) {
    std::unique_ptr<Launch> l(new Launch);
    if (robot_start(in.exe_path().c_str(), "", in.program().c_str(), &l->p))
        l->panel = boxes_until_panel(l->p, &l->boxes);
    return l;
}

// Starts a launcher that must end at once without a window of its own.
void expect_held_back(const Install &in) {
    Launch l;
    ASSERT_TRUE(robot_start(in.exe_path().c_str(), "", in.program().c_str(), &l.p));
    DWORD code = 99;
    ASSERT_TRUE(robot_wait_exit(l.p, kStartLimit, &code)) << "second launcher still runs";
    EXPECT_EQ(code, 0u);
}

void close_panel(Launch *l) {
    robot_press(l->panel, kCancel);
    DWORD code = 99;
    EXPECT_TRUE(robot_wait_exit(l->p, kStartLimit, &code));
    EXPECT_EQ(code, 0u);
}

// Brings a window to the front the way a click would; false when the
// platform did not follow.
bool to_front(HWND w) {
    SetForegroundWindow(w);
    robot_settle(w);
    return GetForegroundWindow() == w;
}

TEST(StartGuard, SecondLauncherOfATitleEndsAndRaisesTheFirst) {
    std::string title = guard_title("same");
    Install first(layout_for(title));
    Install other(layout_for(guard_title("other")));
    Install second_folder(layout_for(title));
    ASSERT_TRUE(first.ok() && other.ok() && second_folder.ok());

    std::unique_ptr<Launch> a = open_panel(first);
    ASSERT_NE(a->panel, nullptr);
    // Another title runs side by side.
    std::unique_ptr<Launch> b = open_panel(other);
    ASSERT_NE(b->panel, nullptr);
    EXPECT_TRUE(IsWindowVisible(a->panel));
    ASSERT_TRUE(to_front(b->panel));

    // A window of another module whose caption is the title in capitals lies
    // above the panel: the title matches in any letter case, the instance
    // does not, so the search passes over it to the panel.
    std::string upper = title;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    HWND decoy = CreateWindowExA(0, "STATIC", upper.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 40, 20,
                                 nullptr, nullptr, GetModuleHandleA("user32.dll"), nullptr);
    ASSERT_NE(decoy, nullptr);
    ASSERT_TRUE(to_front(decoy));

    // The same program again, and the same title installed in another folder.
    for (const Install *in : {&first, &second_folder}) {
        SCOPED_TRACE(in->program());
        ASSERT_TRUE(to_front(decoy));
        ASSERT_TRUE(to_front(b->panel));
        expect_held_back(*in);
        robot_settle(a->panel);
        EXPECT_EQ(GetForegroundWindow(), a->panel);
    }
    EXPECT_EQ(find_panel(a->p.pid), a->panel);
    DestroyWindow(decoy);
    close_panel(b.get());
    close_panel(a.get());
}

TEST(StartGuard, ACopyUnderAnotherNameIsNotHeldBack) {
    std::string title = guard_title("copy");
    Install first(layout_for(title));
    Install renamed(layout_for(title, "Start2.exe"));
    ASSERT_TRUE(first.ok() && renamed.ok());
    std::unique_ptr<Launch> a = open_panel(first);
    ASSERT_NE(a->panel, nullptr);
    std::unique_ptr<Launch> b = open_panel(renamed);
    ASSERT_NE(b->panel, nullptr);
    EXPECT_EQ(robot_window_text(b->panel), title);
    EXPECT_NE(FindWindowA(("Ostrevan_Pendrel_START2_" + title).c_str(), nullptr), nullptr);
    close_panel(b.get());
    close_panel(a.get());
}

TEST(StartGuard, TitlesDifferingInLetterCaseAreDifferentClasses) {
    std::string title = guard_title("case");
    std::string upper = title;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    Install first(layout_for(title));
    Install second(layout_for(upper));
    ASSERT_TRUE(first.ok() && second.ok());
    std::unique_ptr<Launch> a = open_panel(first);
    ASSERT_NE(a->panel, nullptr);
    std::unique_ptr<Launch> b = open_panel(second);
    ASSERT_NE(b->panel, nullptr);
    EXPECT_EQ(robot_window_text(b->panel), upper);
    close_panel(b.get());
    close_panel(a.get());
}

TEST(StartGuard, WithoutATitleOnlyTheHostIsFound) {
    // The panel's caption is empty while the guard looks for NOTITLE: the
    // second launcher still ends, and the first panel is not raised.
    Layout l = layout_for("", "launcher-guard-notitle.exe");
    l.title = no_key();
    Install first(l);
    Install other(layout_for(guard_title("front")));
    ASSERT_TRUE(first.ok() && other.ok());
    std::unique_ptr<Launch> a = open_panel(first);
    ASSERT_NE(a->panel, nullptr);
    ASSERT_EQ(a->boxes.size(), 1u);
    EXPECT_EQ(a->boxes[0].text, "TITLE_NAME を設定して下さい。");
    EXPECT_EQ(robot_window_text(a->panel), "");
    EXPECT_NE(FindWindowA("Ostrevan_Pendrel_LAUNCHER-GUARD-NOTITLE_NoTitle", nullptr), nullptr);

    std::unique_ptr<Launch> b = open_panel(other);
    ASSERT_NE(b->panel, nullptr);
    ASSERT_TRUE(to_front(b->panel));
    expect_held_back(first);
    robot_settle(a->panel);
    EXPECT_NE(GetForegroundWindow(), a->panel);
    close_panel(b.get());
    close_panel(a.get());
}

} // namespace
