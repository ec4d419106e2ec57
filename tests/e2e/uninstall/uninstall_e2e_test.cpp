// The Uninstall button of Start.exe under Wine: the uninstaller (the recorder
// stub) is copied into <Windows>\Temp and started there with the program
// directory and the title. The copy's place is fixed, so the cases run one
// after another and each leaves the Temp folder as it found it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/e2e/robot/robot.h"

namespace {

const int kUninstallButton = 2161;
const int kCancelButton = 4;
const DWORD kLimit = 15000;
const char kCopyStays[] = "1500"; // ms the started copy keeps running

std::string windows_temp() {
    char dir[MAX_PATH] = {};
    GetWindowsDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\Temp";
}

std::string temp_copy() {
    return windows_temp() + "\\VeltaneDelete.exe";
}

std::string start_exe() {
    return robot_self_dir() + "\\..\\bin\\Start.exe";
}
std::string recorder_exe() {
    return robot_self_dir() + "\\stubs\\recorder.exe";
}

bool read_only(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

// Deletes a file, waiting for a program that still runs from it to end.
bool delete_waiting(const std::string &path) {
    DWORD start = GetTickCount();
    for (;;) {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileA(path.c_str()) || !robot_file_exists(path))
            return true;
        if (GetTickCount() - start > robot_limit(kLimit))
            return false;
        Sleep(50);
    }
}

// The ANSI file calls stop at 260 bytes; a longer path is reached through
// the wide form with the \\?\\ prefix.
std::wstring long_path(const std::string &path) {
    std::wstring wide(path.size() + 1, L'\0');
    int n =
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    return L"\\\\?\\" + wide;
}

bool write_any_length(const std::string &path, const std::string &bytes) {
    HANDLE f = CreateFileW(long_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    CloseHandle(f);
    return ok;
}

enum Uninstaller { RECORDER, MISSING, EMPTY };

class UninstallE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(robot_file_exists(start_exe())) << start_exe();
        ASSERT_TRUE(robot_file_exists(recorder_exe())) << recorder_exe();
        ASSERT_TRUE(robot_read_file(recorder_exe(), &recorder_bytes_));
        root_ = robot_make_temp_dir("uninstall-");
        ASSERT_FALSE(root_.empty());
        result_ = root_ + "\\recorded.txt";
        SetEnvironmentVariableA("VS_RECORDER_RESULT", result_.c_str());
        // Every Start removes an uninstaller copy when it starts, and other
        // tests may start one meanwhile; a copy that still runs cannot be
        // removed, so the started copy stays a moment for the checks.
        SetEnvironmentVariableA("VS_RECORDER_SLEEP_MS", kCopyStays);
        ASSERT_TRUE(delete_waiting(temp_copy()));
    }
    void TearDown() override {
        delete_waiting(temp_copy());
        SetEnvironmentVariableA("VS_RECORDER_RESULT", nullptr);
        SetEnvironmentVariableA("VS_RECORDER_SLEEP_MS", nullptr);
        DeleteFileW(long_path(data_ + "\\VeltaneDelete.exe").c_str());
        robot_remove_tree(root_);
    }

    // Lays out an install folder: Start.exe, the game and, in the data
    // directory, Start.ini, icon, manual and the uninstaller.
    void lay_out(const std::string &title, bool data_folder = false,
                 Uninstaller uninstaller = RECORDER, const std::string &program_sub = "") {
        program_ = root_;
        if (!program_sub.empty()) {
            program_ += "\\" + program_sub;
            ASSERT_TRUE(CreateDirectoryA(program_.c_str(), nullptr)) << program_;
        }
        data_ = program_;
        if (data_folder) {
            data_ += "\\VELTANEDATA";
            ASSERT_TRUE(CreateDirectoryA(data_.c_str(), nullptr));
        }
        title_ = title;
        ASSERT_TRUE(robot_copy_file(start_exe(), program_ + "\\Start.exe"));
        ASSERT_TRUE(robot_write_file(program_ + "\\game.exe", "MZ game"));
        ASSERT_TRUE(robot_write_file(data_ + "\\manual.txt", "manual"));
        ASSERT_TRUE(robot_write_file(data_ + "\\icon.ico", "not an icon"));
        const std::string ini = "[VeltaneStart Initial]\r\nTITLE_NAME=" + title +
                                "\r\nSHORTCUT_NAME=" + title +
                                "\r\nICON_NAME=icon.ico\r\nMANUAL_NAME=manual.txt\r\n"
                                "EXE_NAME=game.exe\r\n";
        ASSERT_TRUE(robot_write_file(data_ + "\\Start.ini", ini));
        if (uninstaller == RECORDER) {
            ASSERT_TRUE(write_any_length(data_ + "\\VeltaneDelete.exe", recorder_bytes_));
        } else if (uninstaller == EMPTY) {
            ASSERT_TRUE(write_any_length(data_ + "\\VeltaneDelete.exe", ""));
        }
    }

    // Empties the test folder for the next case of a table.
    void clear_install() {
        DeleteFileW(long_path(data_ + "\\VeltaneDelete.exe").c_str());
        robot_remove_tree(root_);
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
    }

    // Starts Start.exe and waits for its panel, with no box open.
    HWND open_panel(RobotProcess *p) {
        if (!robot_start((program_ + "\\Start.exe").c_str(), "", program_.c_str(), p))
            return nullptr;
        HWND panel = robot_wait_window(p->pid, "#32770", title_.c_str(), kLimit);
        if (panel && robot_find_message_box(p->pid)) {
            ADD_FAILURE() << "a box is open: " << robot_box_text(robot_find_message_box(p->pid));
            return nullptr;
        }
        return panel;
    }

    // Presses Uninstall and expects the hand-off: the panel closes, Start ends
    // and the copy in the Temp folder runs once. Returns that run.
    RecordedRun press_and_hand_off(const RobotProcess &p, HWND panel) {
        RecordedRun none;
        EXPECT_TRUE(robot_press(panel, kUninstallButton));
        DWORD code = 1;
        if (!robot_wait_exit(p, kLimit, &code)) {
            HWND box = robot_find_message_box(p.pid);
            ADD_FAILURE() << "the panel did not close"
                          << (box ? ", box: " + robot_window_text(box) + " / " + robot_box_text(box)
                                  : std::string());
        }
        EXPECT_EQ(code, 0u);
        std::vector<RecordedRun> runs = robot_wait_runs(result_, 1, kLimit);
        if (runs.empty()) {
            ADD_FAILURE() << "the uninstaller copy did not run";
            return none;
        }
        std::string copy;
        EXPECT_TRUE(robot_read_file(temp_copy(), &copy));
        EXPECT_TRUE(copy == recorder_bytes_) << "the copy differs from the uninstaller";
        EXPECT_FALSE(read_only(temp_copy()));
        // Once Start and all it started have ended, no further run can come.
        EXPECT_TRUE(robot_wait_tree_exit(p, kLimit)) << "the copy still runs";
        runs = robot_read_runs(result_);
        EXPECT_EQ(runs.size(), 1u) << "the copy was started more than once";
        return runs[0];
    }

    // Presses Uninstall and expects a silent stop: no box, the panel open and
    // nothing started; then closes the panel. Whether anything was started or
    // shown is known only once Start and all it started have ended: the
    // records are read again then.
    void press_and_expect_stop(const RobotProcess &p, HWND panel) {
        EXPECT_TRUE(robot_press(panel, kUninstallButton));
        EXPECT_TRUE(robot_settle(panel, kLimit));
        EXPECT_EQ(robot_find_message_box(p.pid), nullptr);
        EXPECT_TRUE(IsWindowVisible(panel));
        EXPECT_FALSE(robot_wait_exit(p, 0, nullptr)) << "Start ended";
        EXPECT_TRUE(robot_press(panel, kCancelButton));
        const RobotRun run = robot_run_closing_boxes(p, kLimit);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, 0u);
        for (const RobotBox &box : run.boxes)
            ADD_FAILURE() << "a box: " << box.caption << " / " << box.text;
        EXPECT_TRUE(robot_wait_tree_exit(p, kLimit)) << "a program Start started still runs";
        EXPECT_FALSE(robot_file_exists(result_)) << "something was started";
    }

    // The copy ran, named on its command line by its full path, with exactly
    // the program directory and the title.
    void expect_values(const RecordedRun &run) {
        EXPECT_EQ(robot_lower(run.at("program")), robot_lower(robot_utf8(temp_copy())));
        EXPECT_EQ(robot_lower(run.at("cwd")), robot_lower(robot_utf8(windows_temp())));
        EXPECT_EQ(run.at("argc"), "3");
        EXPECT_EQ(robot_lower(run.at("arg0")), robot_lower(robot_utf8(temp_copy())));
        EXPECT_EQ(run.at("arg1"), "/PATH=" + robot_utf8(program_));
        EXPECT_EQ(run.at("arg2"), "/TITLE=" + robot_utf8(title_));
    }

    std::string root_, program_, data_, title_, result_, recorder_bytes_;
};

// The uninstaller lies beside Start.exe, in its working directory, under the
// copy's name: the copy is still the one that runs, so the original is free
// to be removed.
TEST_F(UninstallE2E, HandsOffToTheCopyInWindowsTemp) {
    lay_out("uninstall-plain");
    RobotProcess p;
    RobotGuard guard(&p);
    HWND panel = open_panel(&p);
    ASSERT_NE(panel, nullptr);
    RecordedRun run = press_and_hand_off(p, panel);
    ASSERT_FALSE(run.empty());
    expect_values(run);
    // An ordinary title gives the plain command line.
    const std::string tail = " /PATH=\"" + robot_utf8(program_) + "\" /TITLE=\"uninstall-plain\"";
    const std::string &cmdline = run.at("cmdline");
    ASSERT_GE(cmdline.size(), tail.size());
    EXPECT_EQ(cmdline.substr(cmdline.size() - tail.size()), tail) << cmdline;
}

TEST_F(UninstallE2E, TitlesComeBackExactly) {
    struct Case {
        const char *title;
        const char *program_sub; // program directory below the test folder
    };
    const Case cases[] = {
        {"uninstall-quote say \"hi\" /PATH=\"D:\\x\"", ""},
        {"uninstall-bq a\\\"b", ""},
        {"uninstall-tb ends\\", ""},
        {"uninstall-ja アンインストールソ", "インストール先ソ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        lay_out(c.title, false, RECORDER, c.program_sub);
        RobotProcess p;
        RobotGuard guard(&p);
        HWND panel = open_panel(&p);
        ASSERT_NE(panel, nullptr);
        RecordedRun run = press_and_hand_off(p, panel);
        ASSERT_FALSE(run.empty());
        expect_values(run);
        ASSERT_TRUE(delete_waiting(temp_copy()));
        clear_install();
    }
}

TEST_F(UninstallE2E, DataFolderGivesTheUninstallerButNotThePath) {
    lay_out("uninstall-datafolder", true);
    // A different uninstaller beside Start.exe must be neither copied nor run.
    ASSERT_TRUE(robot_write_file(program_ + "\\VeltaneDelete.exe", recorder_bytes_ + "other"));
    RobotProcess p;
    RobotGuard guard(&p);
    HWND panel = open_panel(&p);
    ASSERT_NE(panel, nullptr);
    RecordedRun run = press_and_hand_off(p, panel);
    ASSERT_FALSE(run.empty());
    expect_values(run); // /PATH= is the program directory, not VELTANEDATA
}

TEST_F(UninstallE2E, MissingOrEmptyUninstallerStopsSilently) {
    // A program directory of 245 bytes: Start.exe and its files fit into 260
    // bytes, "\\VeltaneDelete.exe" no longer does, so the uninstaller counts as missing.
    const size_t deep = 245 - root_.size() - 1;
    struct Case {
        const char *title;
        Uninstaller uninstaller;
        size_t program_sub; // length of a sub-folder name for the program, 0 for none
    };
    const Case cases[] = {{"uninstall-missing", MISSING, 0},
                          {"uninstall-empty", EMPTY, 0},
                          {"uninstall-too-long", RECORDER, deep}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        lay_out(c.title, false, c.uninstaller, std::string(c.program_sub, 'd'));
        if (c.program_sub) {
            ASSERT_EQ(program_.size(), 245u);
        }
        RobotProcess p;
        RobotGuard guard(&p);
        HWND panel = open_panel(&p);
        ASSERT_NE(panel, nullptr);
        press_and_expect_stop(p, panel);
        EXPECT_FALSE(robot_file_exists(temp_copy())) << "a copy was made";
        clear_install();
    }
}

TEST_F(UninstallE2E, ReadOnlyOldCopyIsReplaced) {
    lay_out("uninstall-readonly");
    RobotProcess p;
    RobotGuard guard(&p);
    HWND panel = open_panel(&p);
    ASSERT_NE(panel, nullptr);
    // Placed after the start, so that the stale-copy removal does not take it.
    ASSERT_TRUE(robot_write_file(temp_copy(), "MZ old uninstaller"));
    ASSERT_TRUE(SetFileAttributesA(temp_copy().c_str(), FILE_ATTRIBUTE_READONLY));
    RecordedRun run = press_and_hand_off(p, panel);
    ASSERT_FALSE(run.empty());
    expect_values(run);
}

// An older uninstaller in place that cannot be overwritten must not run in
// the new one's stead: the hand-off stops.
TEST_F(UninstallE2E, OldCopyThatCannotBeReplacedIsNotStarted) {
    enum Hold { OPEN_WITHOUT_SHARING, STILL_RUNNING };
    struct Case {
        const char *title;
        Hold hold;
    };
    const Case cases[] = {{"uninstall-locked", OPEN_WITHOUT_SHARING},
                          {"uninstall-running", STILL_RUNNING}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        lay_out(c.title);
        RobotProcess p;
        RobotGuard guard(&p);
        HWND panel = open_panel(&p);
        ASSERT_NE(panel, nullptr);
        const std::string old_bytes = recorder_bytes_ + "old"; // still a program
        ASSERT_TRUE(robot_write_file(temp_copy(), old_bytes));
        HANDLE lock = INVALID_HANDLE_VALUE;
        RobotProcess old;
        RobotGuard old_guard(&old);
        if (c.hold == OPEN_WITHOUT_SHARING) {
            lock = CreateFileA(temp_copy().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        } else {
            const std::string old_result = root_ + "\\old-run.txt";
            SetEnvironmentVariableA("VS_RECORDER_RESULT", old_result.c_str());
            SetEnvironmentVariableA("VS_RECORDER_SLEEP_MS", "20000");
            const bool started = robot_start(temp_copy().c_str(), "", windows_temp().c_str(), &old);
            SetEnvironmentVariableA("VS_RECORDER_RESULT", result_.c_str());
            SetEnvironmentVariableA("VS_RECORDER_SLEEP_MS", kCopyStays);
            ASSERT_TRUE(started);
            std::string text;
            DWORD start = GetTickCount();
            while (
                !(robot_read_file(old_result, &text) && text.find("end\n") != std::string::npos)) {
                ASSERT_LT(GetTickCount() - start, robot_limit(kLimit))
                    << "the old copy did not run";
                Sleep(50);
            }
        }
        press_and_expect_stop(p, panel);
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
        robot_close(&old);
        std::string now;
        ASSERT_TRUE(robot_read_file(temp_copy(), &now));
        EXPECT_TRUE(now == old_bytes);
        ASSERT_TRUE(delete_waiting(temp_copy()));
        clear_install();
    }
}

TEST_F(UninstallE2E, MissingTempFolderIsCreated) {
    const std::string temp = windows_temp();
    const std::string saved = temp + "-uninstall-saved";
    // A run that broke off here earlier left the folder aside: bring it back.
    if (!robot_file_exists(temp) && robot_file_exists(saved)) {
        ASSERT_TRUE(MoveFileA(saved.c_str(), temp.c_str()));
    }
    // Put the folder aside (it may hold others' files) and bring it back after.
    ASSERT_TRUE(MoveFileA(temp.c_str(), saved.c_str()));
    ASSERT_FALSE(robot_file_exists(temp));
    lay_out("uninstall-notemp");
    {
        RobotProcess p;
        RobotGuard guard(&p);
        HWND panel = open_panel(&p);
        EXPECT_NE(panel, nullptr);
        if (panel) {
            RecordedRun run = press_and_hand_off(p, panel);
            EXPECT_FALSE(run.empty());
            if (!run.empty())
                expect_values(run);
        }
    }
    EXPECT_TRUE(delete_waiting(temp_copy()));
    DWORD a = GetFileAttributesA(temp.c_str());
    EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));
    // Anything that appeared meanwhile moves into the saved folder, which then returns.
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((temp + "\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name != "." && name != "..")
                MoveFileA((temp + "\\" + name).c_str(), (saved + "\\" + name).c_str());
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    RemoveDirectoryA(temp.c_str());
    ASSERT_TRUE(MoveFileA(saved.c_str(), temp.c_str()));
}

TEST_F(UninstallE2E, StaleCopyIsGoneAtTheNextStart) {
    const bool read_only_cases[] = {false, true};
    for (bool ro : read_only_cases) {
        SCOPED_TRACE(ro ? "read-only" : "writable");
        lay_out(ro ? "uninstall-stale-ro" : "uninstall-stale");
        ASSERT_TRUE(robot_write_file(temp_copy(), "MZ stale copy"));
        if (ro) {
            ASSERT_TRUE(SetFileAttributesA(temp_copy().c_str(), FILE_ATTRIBUTE_READONLY));
        }
        RobotProcess p;
        RobotGuard guard(&p);
        HWND panel = open_panel(&p);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(robot_file_exists(temp_copy()));
        EXPECT_TRUE(robot_press(panel, kCancelButton));
        EXPECT_TRUE(robot_wait_exit(p, kLimit, nullptr));
        clear_install();
    }
}

} // namespace
