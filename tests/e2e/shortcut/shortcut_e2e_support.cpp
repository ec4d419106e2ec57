/*
 * Drives Start.exe for the shortcut tests by polling its windows. StartRun builds an Install from
 * a Layout and starts the program. Unless the arguments hold /START, it then waits for the panel
 * and counts the run as good only if no box came first. finish() cancels the panel and fails once
 * for each box still shown. find_box, wait_for_box, wait_box and take find a message box of a
 * process by dialog class and control ids, read it and, in take, close it; wait_rename finds the
 * dialog with the name field. The expected box texts are built here so tests compare whole
 * strings.
 */
#include "tests/e2e/shortcut/shortcut_e2e_support.h"
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

const char kShellFolders[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Each shortcut box ends with this line, so the four text builders below differ only in what comes
// before it.
std::string named_line(const std::string &name) {
    return "\n\n　ショートカット名 ： " + name + "  ";
}

std::string read_value(HKEY root, const char *value) {
    // The buffer is zero-filled and one byte longer than the size passed, so it stays terminated
    // even when the stored value fills all MAX_PATH bytes.
    char buffer[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    HKEY key;
    // A missing key or value gives an empty string, so callers must test for empty before building
    // a path from it.
    if (RegOpenKeyExA(root, kShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    const LONG status =
        RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? buffer : "";
}

} // namespace

std::string created_text(const std::string &name) {
    return "デスクトップにショートカットを作成しました。  " + named_line(name);
}

std::string invalid_text(const std::string &name) {
    return "ショートカットを作成できませんでした。  \nこの名前では作成できません。  " +
           named_line(name) +
           "\n\n名前に使用できる文字は、全角文字 と  \n次の 半角文字 のみです。  \nA ～ Z   a "
           "～ z   0 ～ 9   _  ";
}

std::string overwrite_text(const std::string &name) {
    return "上書きで作成しますか？  " + named_line(name);
}

std::string new_name_text(const std::string &name) {
    return "この名前でショートカットを作成しますか？  " + named_line(name);
}

const char kEmptyNameText[] = "ショートカットを作成できませんでした。  \n名前を付けて下さい。  ";

// Two calls with the same prefix in one process give the same name, so tests that need two names
// pass different prefixes, such as "shortcut-user-a" and "shortcut-user-b".
std::string unique(const std::string &prefix) {
    return prefix + "_" + std::to_string(GetCurrentProcessId());
}

std::string common_desktop() {
    return read_value(HKEY_LOCAL_MACHINE, "Common Desktop");
}
std::string user_desktop() {
    return read_value(HKEY_CURRENT_USER, "Desktop");
}

FileCleanup::~FileCleanup() {
    for (const std::string &path : paths_)
        DeleteFileA(path.c_str());
}

StartRun::StartRun(const std::string &title, const std::string &shortcut_name, const char *args) {
    Layout layout;
    layout.title = ini(title);
    layout.shortcut = ini(shortcut_name);
    layout.icon = ini("title.ico");
    layout.manual = ini("manual.txt");
    layout.exe = ini("game.exe");
    install_.reset(new Install(layout));
    // ok_ stays false on each early return, so tests check ok() before using the panel or the pid.
    if (!install_->ok())
        return;
    if (!robot_start(install_->exe_path().c_str(), args, install_->program().c_str(), &process_))
        return;
    // The switch is matched in any case, as Start matches it: a /start run
    // opens its dialogs from the panel's set-up, before the panel shows.
    std::string upper = args;
    for (char &c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // With "/start", the upper-case copy holds "/START", so the panel is not looked for and panel_
    // stays nullptr; finish() then looks it up by pid.
    if (upper.find("/START") == std::string::npos) {
        std::vector<SeenBox> boxes;
        panel_ = boxes_until_panel(process_, &boxes);
        // A box before the panel means a startup warning came, so the run is not counted as ok.
        if (panel_ == nullptr || !boxes.empty())
            return;
    }
    ok_ = true;
}

StartRun::~StartRun() {
    robot_close(&process_);
}

bool StartRun::finish() {
    // A /START run has no stored panel, so the panel is found by pid here, after its dialogs have
    // been taken.
    HWND panel = panel_ != nullptr ? panel_ : find_panel(process_.pid);
    if (panel == nullptr || !robot_press(panel, kCancel))
        return false;
    // Every box the run shows until its end: none may come after the last
    // one a test has taken.
    const RobotRun run = robot_run_closing_boxes(process_, kStartLimit);
    for (const RobotBox &box : run.boxes)
        ADD_FAILURE() << "a box at the end: " << box.caption << " / " << box.text;
    // The tree wait runs only when the process ended with code 0 and no box came; the checks
    // short-circuit left to right.
    return run.exited && run.exit_code == 0 && run.boxes.empty() &&
           robot_wait_tree_exit(process_, kStartLimit);
}

HWND find_box(DWORD pid) {
    for (HWND w : robot_windows(pid)) {
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        // The rename dialog and the panel hold static texts of id 0xFFFF too.
        if (strcmp(cls, "#32770") == 0 && GetDlgItem(w, 0xFFFF) != nullptr &&
            GetDlgItem(w, kRenameEdit) == nullptr && GetDlgItem(w, kUninstall) == nullptr)
            return w;
    }
    return nullptr;
}

HWND wait_for_box(DWORD pid, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND box = find_box(pid))
            return box;
        // The subtraction is unsigned, so a tick counter that wraps still measures the time: with
        // start 0xFFFFFFF0 and now 0x10, the difference is 0x20, which is 32 ms.
        if (GetTickCount() - start >= timeout_ms)
            return nullptr;
        Sleep(20);
    }
}

BoxSeen wait_box(DWORD pid, HWND *box, DWORD timeout_ms) {
    BoxSeen seen;
    *box = wait_for_box(pid, timeout_ms);
    if (*box == nullptr)
        return seen;
    seen.seen = true;
    seen.caption = robot_window_text(*box);
    seen.text = robot_box_text(*box);
    seen.owner = GetWindow(*box, GW_OWNER);
    seen.ok = GetDlgItem(*box, IDOK) != nullptr;
    seen.yes = GetDlgItem(*box, IDYES) != nullptr;
    seen.no = GetDlgItem(*box, IDNO) != nullptr;
    // The box's icon: a static control of id 0x440 (Wine) or 0x14 (Windows).
    HWND icon = GetDlgItem(*box, 0x440);
    if (icon == nullptr)
        icon = GetDlgItem(*box, 0x14);
    if (icon != nullptr)
        seen.icon = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
    return seen;
}

bool answer_box(HWND box, int id) {
    // The wait runs only if the press succeeded.
    return robot_press(box, id) && wait_gone(box);
}

HWND wait_rename(DWORD pid, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    const DWORD start = GetTickCount();
    // The do-while scans once before checking the time, so a limit that comes to 0 still checks
    // the present windows.
    do {
        for (HWND w : robot_windows(pid)) {
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (strcmp(cls, "#32770") == 0 && GetDlgItem(w, kRenameEdit) != nullptr)
                return w;
        }
        Sleep(20);
    } while (GetTickCount() - start < timeout_ms);
    return nullptr;
}

bool no_box_within(DWORD pid, DWORD ms) {
    return wait_for_box(pid, ms) == nullptr;
}

bool take(DWORD pid, BoxSeen *seen, DWORD timeout_ms) {
    HWND box;
    *seen = wait_box(pid, &box, timeout_ms);
    // The close is tried only when a box was seen, so robot_close_box never gets a null handle
    // from here.
    return seen->seen && robot_close_box(box);
}

bool wait_gone(HWND window, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    const DWORD start = GetTickCount();
    // A window that still exists but is hidden counts as gone.
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start >= timeout_ms)
            return false;
        Sleep(20);
    }
    return true;
}
