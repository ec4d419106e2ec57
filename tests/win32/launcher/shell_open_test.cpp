#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/globals.h"
#include "launcher/shell.h"
#include "tests/e2e/robot/robot.h"

namespace {

// How long a started program may take to record its run.
const DWORD kRunLimit = 6000;

const char kCaption[] = "シェルオープンエラー";

std::string recorder_exe() {
    return robot_self_dir() + "\\stubs\\recorder.exe";
}

struct Box {
    std::string caption, text;
    HWND owner = nullptr;
};

// Reads and closes every message box this process shows while it runs.
class BoxWatcher {
  public:
    BoxWatcher() : thread_([this] { run(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        thread_.join();
    }
    // Waits for a box still being closed, then returns all seen.
    std::vector<Box> boxes() {
        const DWORD start = GetTickCount();
        while (robot_find_message_box(GetCurrentProcessId()) &&
               GetTickCount() - start < robot_limit(kRobotWait))
            Sleep(20);
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

  private:
    void run() {
        while (!stop_) {
            if (HWND box = robot_find_message_box(GetCurrentProcessId())) {
                Box b;
                b.caption = robot_window_text(box);
                b.text = robot_box_text(box);
                b.owner = GetWindow(box, GW_OWNER);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    seen_.push_back(b);
                }
                robot_close_box(box);
            }
            Sleep(10);
        }
    }
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Box> seen_;
    std::thread thread_;
};

class ShellOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = robot_make_temp_dir("launcher-shell-");
        ASSERT_FALSE(dir_.empty());
        result_ = dir_ + "\\recorded.txt";
        SetEnvironmentVariableA("VS_RECORDER_RESULT", result_.c_str());
        ASSERT_TRUE(robot_copy_file(recorder_exe(), dir_ + "\\game.exe"));
        ASSERT_TRUE(CreateDirectoryA((dir_ + "\\folder.exe").c_str(), nullptr));
        owner_ = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner_);
        SetEnvironmentVariableA("VS_RECORDER_RESULT", nullptr);
        robot_wait_children_exit(kRunLimit); // a started copy holds its file
        DeleteFileA((dir_ + "\\game.exe").c_str());
        robot_remove_tree(dir_);
    }
    std::string dir_, result_;
    HWND owner_ = nullptr;
};

TEST_F(ShellOpen, StartsTheProgramInItsDirectoryWithTheParameters) {
    // The program is named by its full path, so a space or a Shift-JIS name
    // (ソ ends in 0x5C) in its directory must neither split nor change it.
    const char *subs[] = {"", "\\a b", "\\フォルダソ"};
    for (const char *sub : subs) {
        SCOPED_TRACE(sub);
        const std::string dir = dir_ + sub;
        const std::string program = robot_lower(robot_utf8(dir + "\\game.exe"));
        if (*sub) {
            ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
            ASSERT_TRUE(robot_copy_file(recorder_exe(), dir + "\\game.exe"));
        }
        DeleteFileA(result_.c_str());
        BoxWatcher watcher;
        shell_open_in(nullptr, dir.c_str(), "game.exe", "/PATH=\"C:\\a b\" x");
        shell_open_in(nullptr, dir.c_str(), "game.exe", nullptr);
        EXPECT_TRUE(robot_wait_children_exit(kRunLimit));
        auto runs = robot_read_runs(result_);
        ASSERT_EQ(runs.size(), 2u); // nothing stops a second start, and no third comes
        EXPECT_TRUE(watcher.boxes().empty());
        for (auto &run : runs) {
            EXPECT_EQ(robot_lower(run["cwd"]), robot_lower(robot_utf8(dir)));
            EXPECT_EQ(robot_lower(run["program"]), program);
            EXPECT_EQ(robot_lower(run["arg0"]), program);
        }
        // The runs may be recorded in either order.
        auto &with = runs[0]["argc"] == "3" ? runs[0] : runs[1];
        auto &without = runs[0]["argc"] == "3" ? runs[1] : runs[0];
        EXPECT_EQ(with["argc"], "3");
        EXPECT_EQ(with["arg1"], "/PATH=C:\\a b");
        EXPECT_EQ(with["arg2"], "x");
        EXPECT_EQ(without["argc"], "1");
    }
}

TEST_F(ShellOpen, MissingFilesAndFoldersGiveTheBoxWithTheFullPath) {
    const std::string long_dir = "C:\\" + std::string(250, 'd');
    struct Case {
        const char *what;
        std::string dir;
        const char *name;
        HWND owner;
    } cases[] = {
        {"missing, no owner", dir_, "none.exe", nullptr},
        {"missing, owned", dir_, "none.exe", owner_},
        {"a folder", dir_, "folder.exe", owner_},
        // Longer than a path may be: never cut, counted as missing, and the
        // box shows the whole path.
        {"too long", long_dir, "game.exe", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BoxWatcher watcher;
        shell_open_in(c.owner, c.dir.c_str(), c.name, nullptr);
        // Nothing started can be running either once the call has returned.
        EXPECT_TRUE(robot_wait_children_exit(kRunLimit));
        std::vector<Box> boxes = watcher.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kCaption);
        EXPECT_EQ(boxes[0].text, "ファイルが見つかりませんでした。\n\n" + c.dir + "\\" + c.name);
        EXPECT_EQ(boxes[0].owner, c.owner);
    }
    EXPECT_FALSE(robot_file_exists(result_)); // nothing was started
}

TEST_F(ShellOpen, MissingArgumentsAndSlotsDoNothing) {
    BoxWatcher watcher;
    shell_open_in(nullptr, nullptr, "game.exe", nullptr);
    shell_open_in(nullptr, dir_.c_str(), nullptr, nullptr);
    shell_open(nullptr, -1, "game.exe", nullptr);
    shell_open(nullptr, APP_SLOT_COUNT, "game.exe", nullptr);
    // A box blocks the call until it is closed, so every box has been seen by
    // now; a started program is seen once it and all it started have ended.
    EXPECT_TRUE(robot_wait_children_exit(kRunLimit));
    EXPECT_TRUE(watcher.boxes().empty());
    EXPECT_FALSE(robot_file_exists(result_));
}

TEST_F(ShellOpen, ASlotNamesTheDirectory) {
    BoxWatcher watcher;
    lstrcpyA(g_app.slots[2], dir_.c_str());
    shell_open(nullptr, 2, "game.exe", nullptr);
    EXPECT_TRUE(robot_wait_children_exit(kRunLimit));
    auto runs = robot_read_runs(result_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(robot_lower(runs[0]["cwd"]), robot_lower(dir_));
    EXPECT_TRUE(watcher.boxes().empty());
}

} // namespace
