// The robot library against a small subject program of its own.
#include <gtest/gtest.h>

#include "tests/e2e/robot/robot.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>

namespace {

std::string subject_path() {
    return robot_self_dir() + "\\e2e_robot_subject.exe";
}

class RobotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = robot_make_temp_dir("robot");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { robot_remove_tree(dir_); }
    std::string dir_;
};

TEST_F(RobotTest, ExitCodesComeBack) {
    for (DWORD code : {0ul, 1ul, 42ul}) {
        RobotProcess p;
        RobotGuard guard(&p);
        ASSERT_TRUE(robot_start(subject_path().c_str(), ("exit " + std::to_string(code)).c_str(),
                                nullptr, &p));
        DWORD got = 12345;
        ASSERT_TRUE(robot_wait_exit(p, kRobotWait, &got));
        EXPECT_EQ(got, code);
    }
}

TEST_F(RobotTest, MissingProgramDoesNotStart) {
    RobotProcess p;
    EXPECT_FALSE(robot_start((dir_ + "\\none.exe").c_str(), "", nullptr, &p));
    EXPECT_EQ(p.process, nullptr);
}

TEST_F(RobotTest, WorkingDirectoryAndArgumentsReachTheProgram) {
    std::string out = dir_ + "\\where.txt";
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(
        robot_start(subject_path().c_str(), ("where " + out + " x y").c_str(), dir_.c_str(), &p));
    DWORD code = 1;
    ASSERT_TRUE(robot_wait_exit(p, kRobotWait, &code));
    std::string text;
    ASSERT_TRUE(robot_read_file(out, &text));
    EXPECT_EQ(text, dir_ + "|\"" + subject_path() + "\" where " + out + " x y");
}

TEST_F(RobotTest, LoggedStartCatchesStandardOutput) {
    std::string log = dir_ + "\\out.log";
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start_logged(subject_path().c_str(), "print", nullptr, log.c_str(), &p));
    ASSERT_TRUE(robot_wait_exit(p, kRobotWait, nullptr));
    std::string text;
    ASSERT_TRUE(robot_read_file(log, &text));
    EXPECT_EQ(text, "標準出力\n");
}

TEST_F(RobotTest, ProgramWithAnotherExtensionStartsWhenNamed) {
    std::string copy = dir_ + "\\subject.exe.bak";
    ASSERT_TRUE(robot_copy_file(subject_path(), copy));
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start(copy.c_str(), "exit 5", nullptr, &p));
    DWORD code = 0;
    ASSERT_TRUE(robot_wait_exit(p, kRobotWait, &code));
    EXPECT_EQ(code, 5u);
}

TEST_F(RobotTest, WaitGivesUpAfterItsTimeLimit) {
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start(subject_path().c_str(), "wait", nullptr, &p));
    DWORD start = GetTickCount();
    EXPECT_FALSE(robot_wait_exit(p, 200, nullptr));
    EXPECT_LT(GetTickCount() - start, robot_limit(3000));
    EXPECT_EQ(robot_wait_message_box(p.pid, 100), nullptr);
}

TEST_F(RobotTest, BoxesAreReadInOrderAndClosedWithOk) {
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start(subject_path().c_str(), "boxes", nullptr, &p));
    RobotRun run = robot_run_closing_boxes(p, 10000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, static_cast<DWORD>(IDOK * 10 + IDOK));
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].caption, "警告");
    EXPECT_EQ(run.boxes[0].text, "一つ目の\n知らせ");
    EXPECT_EQ(run.boxes[1].caption, "確認");
    EXPECT_EQ(run.boxes[1].text, "二つ目");
}

TEST_F(RobotTest, OpenBoxesAreClosed) {
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start(subject_path().c_str(), "boxes", nullptr, &p));
    HWND box = robot_wait_message_box(p.pid);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(robot_window_text(box), "警告");
    // The second box opens only once the first has gone: close until the end.
    int closed = 0;
    DWORD code = 0;
    DWORD start = GetTickCount();
    while (!robot_wait_exit(p, 10, &code) && GetTickCount() - start < robot_limit(10000)) {
        closed += robot_close_boxes(p.pid);
    }
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(code, static_cast<DWORD>(IDOK * 10 + IDOK));
    EXPECT_EQ(robot_close_boxes(p.pid), 0);
}

TEST_F(RobotTest, WindowTypingPressingAndPixels) {
    std::string out = dir_ + "\\typed.txt";
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start(subject_path().c_str(), ("window " + out).c_str(), nullptr, &p));
    HWND hwnd = robot_wait_window(p.pid, "RobotSubject", "被写体");
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(robot_find_window(p.pid, "RobotSubject", "other"), nullptr);
    ASSERT_TRUE(robot_settle(hwnd));

    RobotPixels px;
    ASSERT_TRUE(robot_capture(hwnd, &px));
    ASSERT_GT(px.width, 100);
    ASSERT_GT(px.height, 100);
    EXPECT_EQ(px.pixel(px.width / 4, px.height - 5), 0xFF0000u);
    EXPECT_EQ(px.pixel(px.width * 3 / 4, px.height - 5), 0x0000FFu);

    HWND edit = GetDlgItem(hwnd, 100);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(robot_type(edit, "名前ab"));
    ASSERT_TRUE(robot_key(edit, VK_HOME));
    ASSERT_TRUE(robot_settle(edit));
    ASSERT_TRUE(robot_type(edit, "ｶ"));
    EXPECT_EQ(robot_item_text(hwnd, 100), "ｶ名前ab");
    ASSERT_TRUE(robot_press(hwnd, 101));
    DWORD code = 0;
    ASSERT_TRUE(robot_wait_exit(p, kRobotWait, &code));
    EXPECT_EQ(code, 7u);
    std::string typed;
    ASSERT_TRUE(robot_read_file(out, &typed));
    EXPECT_EQ(typed, "ｶ名前ab");
}

// The process id the subject names in `out`, once it has: "" when it has
// not within the wait.
std::string named_child(const std::string &out) {
    std::string child;
    const DWORD start = GetTickCount();
    while (!(robot_read_file(out, &child) && !child.empty()) &&
           GetTickCount() - start < robot_limit(kRobotWait)) {
        Sleep(5);
    }
    return child;
}

TEST_F(RobotTest, KillTreeEndsChildrenToo) {
    std::string out = dir_ + "\\child.txt";
    RobotProcess p;
    ASSERT_TRUE(robot_start(subject_path().c_str(), ("tree " + out).c_str(), nullptr, &p));
    const std::string child = named_child(out);
    ASSERT_FALSE(child.empty()) << "the subject did not name its child";
    char *end = nullptr;
    const DWORD child_pid = static_cast<DWORD>(strtoul(child.c_str(), &end, 10));
    ASSERT_TRUE(end != child.c_str() && child_pid != 0) << child;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, child_pid);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    robot_close(&p);
    EXPECT_EQ(WaitForSingleObject(h, kRobotWait), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(h);
    EXPECT_EQ(p.process, nullptr);
}

// Wine's own programs in a tree serve every program after it and stay when
// the tree is ended, also one ended just after its start, before Wine can
// name it (as Wine's desktop is, started by a program's first window).
TEST_F(RobotTest, EndTreeLeavesWinesOwnProgramJustStarted) {
    std::string out = dir_ + "\\wine.txt";
    RobotProcess p;
    ASSERT_TRUE(robot_start(subject_path().c_str(), ("wine-program " + out).c_str(), nullptr, &p));
    const std::string child = named_child(out);
    ASSERT_FALSE(child.empty()) << "the subject did not name Wine's program";
    HANDLE h =
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, strtoul(child.c_str(), nullptr, 10));
    ASSERT_NE(h, nullptr);
    robot_close(&p);
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "Wine's program was ended with the tree";
    TerminateProcess(h, 0);
    WaitForSingleObject(h, robot_limit(kRobotWait));
    CloseHandle(h);
}

// A negative check reads its records only once the whole tree has ended: a
// child still running keeps the wait going after its parent has ended.
TEST_F(RobotTest, TreeWaitLastsUntilTheChildOfAnEndedParentEnds) {
    std::string out = dir_ + "\\child.txt";
    RobotProcess p;
    RobotGuard guard(&p);
    ASSERT_TRUE(robot_start(subject_path().c_str(), ("tree " + out).c_str(), nullptr, &p));
    const std::string child = named_child(out);
    ASSERT_FALSE(child.empty()) << "the subject did not name its child";
    HANDLE h =
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, strtoul(child.c_str(), nullptr, 10));
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(robot_wait_tree_exit(p, 300)) << "the parent still runs";
    ASSERT_TRUE(TerminateProcess(p.process, 0));
    EXPECT_FALSE(robot_wait_tree_exit(p, 300)) << "the child still runs";
    ASSERT_TRUE(TerminateProcess(h, 0));
    EXPECT_TRUE(robot_wait_tree_exit(p, kRobotWait));
    CloseHandle(h);
}

// Starts the subject as a root whose middle program starts a waiting
// grandchild and ends; returns once the root has ended too, with the
// grandchild's handle. Null when the chain did not come about. Three
// programs start one after another before the root ends: a wait for each.
HANDLE start_chain(const std::string &out, RobotProcess *p) {
    DWORD code = 1;
    std::string pid;
    if (!robot_start(subject_path().c_str(), ("chain " + out).c_str(), nullptr, p) ||
        !robot_wait_exit(*p, 3 * kRobotWait, &code) || code != 0 || !robot_read_file(out, &pid)) {
        return nullptr;
    }
    return OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, strtoul(pid.c_str(), nullptr, 10));
}

// Neither the root nor the middle runs when the wait begins; the grandchild
// does, and the wait lasts until it ends.
TEST_F(RobotTest, TreeWaitLastsUntilTheGrandchildOfAnEndedMiddleEnds) {
    RobotProcess p;
    RobotGuard guard(&p);
    HANDLE grandchild = start_chain(dir_ + "\\grandchild.txt", &p);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_FALSE(robot_wait_tree_exit(p, 300)) << "the grandchild still runs";
    ASSERT_TRUE(TerminateProcess(grandchild, 0));
    EXPECT_TRUE(robot_wait_tree_exit(p, kRobotWait));
    CloseHandle(grandchild);
}

// The same for a call under test in this program: it starts the root itself,
// and the grandchild runs on after the root and the middle have ended.
TEST_F(RobotTest, ChildrenWaitLastsUntilTheGrandchildOfAnEndedMiddleEnds) {
    const std::string out = dir_ + "\\grandchild.txt";
    std::string line = "\"" + subject_path() + "\" chain \"" + out + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(subject_path().c_str(), &line[0], nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &si, &pi));
    DWORD code = 1;
    const bool ended = WaitForSingleObject(pi.hProcess, robot_limit(kRobotWait)) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string pid;
    ASSERT_TRUE(ended && code == 0 && robot_read_file(out, &pid)) << "the chain did not come about";
    HANDLE grandchild =
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, strtoul(pid.c_str(), nullptr, 10));
    ASSERT_NE(grandchild, nullptr);
    EXPECT_FALSE(robot_wait_children_exit(300)) << "the grandchild still runs";
    ASSERT_TRUE(TerminateProcess(grandchild, 0));
    EXPECT_TRUE(robot_wait_children_exit(kRobotWait));
    CloseHandle(grandchild);
}

// Closing the record of an ended root ends the grandchild as well, so a test
// leaves nothing running whatever ended first.
TEST_F(RobotTest, CloseEndsTheGrandchildOfAnEndedMiddle) {
    RobotProcess p;
    RobotGuard guard(&p);
    HANDLE grandchild = start_chain(dir_ + "\\grandchild.txt", &p);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(WaitForSingleObject(grandchild, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    robot_close(&p);
    EXPECT_EQ(WaitForSingleObject(grandchild, robot_limit(kRobotWait)),
              static_cast<DWORD>(WAIT_OBJECT_0));
    TerminateProcess(grandchild, 0); // whatever happened above, nothing stays
    CloseHandle(grandchild);
}

// This test program run again as the caller that ties a waiting subject to
// itself and then ends abruptly, with no cleanup of its own; the subject's id
// goes to the file named by VS_ROBOT_TIED.
TEST(RobotTied, DISABLED_CallerThatEndsAbruptly) {
    char out[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("VS_ROBOT_TIED", out, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        FAIL() << "run by EndWithCallerOutlivesNoCaller only";
    }
    RobotProcess p;
    ASSERT_TRUE(robot_start(subject_path().c_str(), "wait", nullptr, &p));
    ASSERT_TRUE(robot_end_with_caller(p));
    ASSERT_TRUE(robot_write_file(out, std::to_string(p.pid)));
    TerminateProcess(GetCurrentProcess(), 3);
}

TEST_F(RobotTest, EndWithCallerOutlivesNoCaller) {
    const std::string out = dir_ + "\\tied.txt";
    SetEnvironmentVariableA("VS_ROBOT_TIED", out.c_str());
    RobotProcess caller;
    RobotGuard guard(&caller);
    const bool started = robot_start_logged(
        (robot_self_dir() + "\\e2e_robot_tests.exe").c_str(),
        "--gtest_also_run_disabled_tests --gtest_filter=RobotTied.DISABLED_CallerThatEndsAbruptly",
        nullptr, (dir_ + "\\caller.log").c_str(), &caller);
    SetEnvironmentVariableA("VS_ROBOT_TIED", nullptr);
    ASSERT_TRUE(started);
    DWORD code = 0;
    ASSERT_TRUE(robot_wait_exit(caller, 30000, &code));
    std::string log;
    robot_read_file(dir_ + "\\caller.log", &log);
    EXPECT_EQ(code, 3u) << log;
    std::string pid;
    ASSERT_TRUE(robot_read_file(out, &pid));
    HANDLE subject =
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, strtoul(pid.c_str(), nullptr, 10));
    // Gone already, or going: either way it did not outlive its caller.
    EXPECT_TRUE(!subject || WaitForSingleObject(subject, robot_limit(kRobotWait)) == WAIT_OBJECT_0)
        << "process " << pid << " outlived the program it was tied to";
    if (subject) {
        TerminateProcess(subject, 0);
        CloseHandle(subject);
    }
}

TEST_F(RobotTest, ShortcutIsReadBack) {
    std::string lnk = dir_ + "\\link.lnk";
    std::string target = dir_ + "\\Start.exe";
    std::string icon = dir_ + "\\icon.ico";
    ASSERT_TRUE(robot_write_file(target, "MZ"));
    ASSERT_TRUE(robot_write_file(icon, ""));
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IShellLinkA *link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkA, reinterpret_cast<void **>(&link))));
    link->SetPath(target.c_str());
    link->SetArguments("/X");
    link->SetWorkingDirectory(dir_.c_str());
    link->SetDescription("説明");
    link->SetIconLocation(icon.c_str(), 2);
    IPersistFile *file = nullptr;
    ASSERT_TRUE(
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))));
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, lnk.c_str(), -1, wide, MAX_PATH);
    ASSERT_TRUE(SUCCEEDED(file->Save(wide, TRUE)));
    file->Release();
    link->Release();
    CoUninitialize();

    RobotShortcut s;
    ASSERT_TRUE(robot_read_shortcut(lnk.c_str(), &s));
    EXPECT_EQ(s.target, target);
    EXPECT_EQ(s.arguments, "/X");
    EXPECT_EQ(s.workdir, dir_);
    EXPECT_EQ(s.description, "説明");
    EXPECT_EQ(s.icon_path, icon);
    EXPECT_EQ(s.icon_index, 2);
    EXPECT_FALSE(robot_read_shortcut((dir_ + "\\none.lnk").c_str(), &s));
}

} // namespace
