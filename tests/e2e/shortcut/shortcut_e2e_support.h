// Start.exe runs for the shortcut tests: an install folder whose panel opens
// without warnings, the desktop folders, the rename dialog and its boxes.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "tests/e2e/start/start_support.h"

enum { kRenameEdit = 2136, kRenameCreate = 1252, kRenameCancel = 4, kRenameRestore = 1251 };

std::string created_text(const std::string &name);
std::string invalid_text(const std::string &name);
std::string overwrite_text(const std::string &name);
std::string new_name_text(const std::string &name);
extern const char kEmptyNameText[];

// "<prefix>_<test process id>": unique among the programs that share the prefix.
std::string unique(const std::string &prefix);

std::string common_desktop(); // the machine-wide value as it is now
std::string user_desktop();

// Removes the listed files when it goes out of scope.
class FileCleanup {
  public:
    ~FileCleanup();
    void add(const std::string &path) { paths_.push_back(path); }

  private:
    std::vector<std::string> paths_;
};

// One Start.exe with every setting present (so no startup warning), started
// with `args`; the panel is found unless the run is a /START run.
class StartRun {
  public:
    StartRun(const std::string &title, const std::string &shortcut_name, const char *args = "");
    ~StartRun();
    bool ok() const { return ok_; }
    DWORD pid() const { return process_.pid; }
    const RobotProcess *process() const { return &process_; }
    HWND panel() const { return panel_; }
    const Install &install() const { return *install_; }
    // Presses Cancel on the panel and waits for the end of the process and of
    // all it started; false (and a failure per box) when a box came meanwhile.
    bool finish();

  private:
    std::unique_ptr<Install> install_;
    RobotProcess process_;
    HWND panel_ = nullptr;
    bool ok_ = false;
};

struct BoxSeen {
    bool seen = false;
    std::string caption, text;
    HWND owner = nullptr;
    bool ok = false, yes = false, no = false; // which buttons it has
    // The icon's handle: a process loads each system icon once, so boxes of
    // one process with the same icon flag show the same handle.
    HICON icon = nullptr;
};

// Waits for a message box of pid (not the panel, not the rename dialog) and
// reads it, leaving it open.
BoxSeen wait_box(DWORD pid, HWND *box, DWORD timeout_ms = kRobotWait);
// The same, closing it with its first button (OK, or No on a question).
bool take(DWORD pid, BoxSeen *seen, DWORD timeout_ms = kRobotWait);
// Presses a button of an open box and waits until it has gone.
bool answer_box(HWND box, int id);
// The rename dialog of pid (the dialog that has the name field), waiting for it.
HWND wait_rename(DWORD pid, DWORD timeout_ms = kRobotWait);
// True when no message box shows up within `ms`.
bool no_box_within(DWORD pid, DWORD ms);
// Waits until `window` is gone.
bool wait_gone(HWND window, DWORD timeout_ms = kRobotWait);
