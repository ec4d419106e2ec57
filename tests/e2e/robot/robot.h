// Robot: drives real Windows programs from outside, the way a user or a parent
// program does, for the end-to-end tests. Win32 only.
//
// Every wait takes a time limit in milliseconds and gives up when it passes:
// a message box left open blocks its program forever, so a test must never
// wait without one. Texts are the bytes of the ANSI calls (Shift-JIS under
// code page 932), so they compare directly with Shift-JIS literals.
//
// Typical use:
//   RobotProcess p;
//   ASSERT_TRUE(robot_start("C:\\x\\lexmend.exe", "", "C:\\work", &p));
//   RobotRun run = robot_run_closing_boxes(p, 10000);
//   // run.exited, run.exit_code, run.boxes[i].caption / .text
//   robot_close(&p);
#pragma once

#include <windows.h>
#include <map>
#include <string>
#include <vector>

// Default time limit of the waits, in milliseconds.
constexpr DWORD kRobotWait = 5000;

// The time limit `ms` as this machine needs it: `ms` times the factor in the
// environment variable VS_TIME_FACTOR (a slower machine, such as an emulated
// one, sets it; 1 when unset or not a number from 1 to 100). Every wait of the
// robot applies it; a test that keeps its own clock applies it too.
DWORD robot_limit(DWORD ms);

// A started program: its process and first thread, and the job it was started
// in, owned until robot_close. Every program it starts, and every program
// those start, belongs to the job too, also once its own parent has ended.
struct RobotProcess {
    HANDLE process = nullptr;
    HANDLE thread = nullptr;
    HANDLE job = nullptr; // null for a process the robot did not start
    DWORD pid = 0;
};

// Starts `exe` (a full path) with the command line `"exe" args` in the working
// directory `workdir` (null: the caller's). `flags` goes to CreateProcess
// (e.g. CREATE_SUSPENDED). The file is named explicitly, so a program whose
// name does not end in .exe starts too. False when CreateProcess fails.
bool robot_start(const char *exe, const char *args, const char *workdir, RobotProcess *out,
                 DWORD flags = 0);

// The same, with the program's standard output and error going to the file
// `log_path` (created anew).
bool robot_start_logged(const char *exe, const char *args, const char *workdir,
                        const char *log_path, RobotProcess *out);

// Waits up to `timeout_ms` for the process to end. True when it ended, with
// its exit code in `exit_code` (may be null).
bool robot_wait_exit(const RobotProcess &p, DWORD timeout_ms, DWORD *exit_code);

// Ends the process if still running and every running program of its tree,
// also when the process itself has ended (waits up to kRobotWait for each),
// then closes the handles. Safe on an empty record.
void robot_close(RobotProcess *p);

// Closes the handles and leaves the process and its tree running (unless
// tied to this program by robot_end_with_caller).
void robot_release(RobotProcess *p);

// Ties the tree of `p` to this program: it is ended when the record's job
// handle closes, at the latest when this program ends, however it ends. For
// a program meant to run only while a test uses it. False without a job.
bool robot_end_with_caller(const RobotProcess &p);

// Ends every running program of the tree of `p` (its job's; without a job,
// the descendants the process list names), then `p` itself.
void robot_end_tree(const RobotProcess &p);

// Waits up to `timeout_ms` until process `p` and every program it started
// (its job's: also those whose parent has ended; Wine's own programs in the
// Windows and system folders excepted) have ended. A negative check
// ("nothing was started", "started once") reads its records after this, so
// that a start that comes late is still seen. True when all have ended.
bool robot_wait_tree_exit(const RobotProcess &p, DWORD timeout_ms);

// The same for the programs this process has started (a call under test
// that runs in the test program itself): the programs of the job it joins as
// it starts, so a grandchild whose parent has ended is waited for too.
bool robot_wait_children_exit(DWORD timeout_ms);

// Visible top-level window of process `pid` whose class and caption equal the
// given ones (null: any). Null when there is none.
HWND robot_find_window(DWORD pid, const char *cls, const char *caption);

// The same, waiting up to `timeout_ms` for it to appear.
HWND robot_wait_window(DWORD pid, const char *cls, const char *caption,
                       DWORD timeout_ms = kRobotWait);

// All visible top-level windows of process `pid`, in Z order.
std::vector<HWND> robot_windows(DWORD pid);

// A message box of process `pid`: a visible dialog (class #32770) holding the
// static text control 0xFFFF. Null when none is open.
HWND robot_find_message_box(DWORD pid);
HWND robot_wait_message_box(DWORD pid, DWORD timeout_ms = kRobotWait);

// Caption of any window (GetWindowTextA).
std::string robot_window_text(HWND hwnd);

// Text of a dialog's control (GetDlgItemTextA).
std::string robot_item_text(HWND dialog, int id);

// Text of a message box (its control 0xFFFF).
std::string robot_box_text(HWND box);

// Presses button `id` of a dialog: posts WM_COMMAND/BN_CLICKED to the dialog,
// which works whether or not the dialog is the active window (BM_CLICK needs
// focus under Wine). False when the dialog has no such control.
bool robot_press(HWND dialog, int id);

// Closes a message box with the first of its buttons OK, Cancel, No, Yes,
// Close, Ignore that it has, and waits up to `timeout_ms` for it to go.
bool robot_close_box(HWND box, DWORD timeout_ms = kRobotWait);

// Closes every message box that process `pid` has open. Returns how many.
int robot_close_boxes(DWORD pid);

// Types `text` into a control as WM_CHAR messages, one per character (a
// Shift-JIS pair is one character), each sent with a time limit: when it
// returns, the control has handled them.
bool robot_type(HWND control, const char *text);

// Posts a key press (WM_KEYDOWN then WM_KEYUP) of virtual key `vk`, through the
// owner's message loop as the keyboard's would go (a dialog sees Enter and Esc).
bool robot_key(HWND control, UINT vk);

// Replaces a control's whole text (WM_SETTEXT, sent with a time limit).
bool robot_set_text(HWND control, const char *text);

// Gives the thread that owns `hwnd` time to handle the messages posted to it
// so far: a few messages sent with a time limit and short pauses. False when
// the thread does not answer within `timeout_ms`.
bool robot_settle(HWND hwnd, DWORD timeout_ms = kRobotWait);

// Pixels of a window's client area, rows top first, 4 bytes per pixel in the
// order blue, green, red, unused.
struct RobotPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgra;
    // Pixel (x, y) as 0x00RRGGBB.
    unsigned pixel(int x, int y) const;
};

// Copies the client area as it is on screen (BitBlt from the window's DC);
// falls back to PrintWindow when that fails. False when neither works.
bool robot_capture(HWND hwnd, RobotPixels *out);

// A shell link (.lnk) read back through IShellLinkA and IPersistFile.
struct RobotShortcut {
    std::string target;
    std::string arguments;
    std::string workdir;
    std::string description;
    std::string icon_path;
    int icon_index = 0;
};

// Reads the shortcut file `path` (starts COM on this thread if needed).
// False when the file cannot be loaded.
bool robot_read_shortcut(const char *path, RobotShortcut *out);

// One message box as seen: caption and text.
struct RobotBox {
    std::string caption;
    std::string text;
};

// What robot_run_closing_boxes saw.
struct RobotRun {
    bool exited = false;         // false: the time limit passed, the tree was ended
    DWORD exit_code = 0;         // valid when exited
    std::vector<RobotBox> boxes; // every box the process showed, in order
};

// Waits up to `timeout_ms` for process `p` to end, reading every message box
// it shows (caption and text) and closing it, each box once, in the order
// shown. When the limit passes the process tree is ended.
RobotRun robot_run_closing_boxes(const RobotProcess &p, DWORD timeout_ms);

// Working helpers for tests: Windows paths of files next to the running
// program, temporary folders, whole-file reading and writing.

// Shift-JIS text as UTF-8 (what programs that write UTF-8 files record).
std::string robot_utf8(const std::string &sjis);
// ASCII letters in lower case; Windows paths compare without case.
std::string robot_lower(std::string s);

// Folder of the running program, without a trailing backslash.
std::string robot_self_dir();

// A new empty folder under the Temp folder whose name begins with `prefix`.
std::string robot_make_temp_dir(const char *prefix);

// Deletes a folder with all its files and subfolders (read-only ones too).
void robot_remove_tree(const std::string &dir);

bool robot_write_file(const std::string &path, const std::string &bytes);
bool robot_read_file(const std::string &path, std::string *bytes);
bool robot_copy_file(const std::string &from, const std::string &to);

// One run written by the recorder stub (tests/e2e/stubs): its key=value lines.
using RecordedRun = std::map<std::string, std::string>;
// The complete runs ("run" to "end") in a recorder result file; a run still
// being written is left out.
std::vector<RecordedRun> robot_read_runs(const std::string &result_file);
// Waits until the file holds `count` complete runs or `timeout_ms` passes,
// and returns the runs it holds then. It returns at the count: that no
// further run comes is known only after robot_wait_tree_exit.
std::vector<RecordedRun> robot_wait_runs(const std::string &result_file, size_t count,
                                         DWORD timeout_ms);
bool robot_file_exists(const std::string &path);

// Ends the tree of a started process and closes any box it left open, on
// scope exit: put one beside every started process in a test.
class RobotGuard {
  public:
    explicit RobotGuard(RobotProcess *p) : p_(p) {}
    ~RobotGuard();
    RobotGuard(const RobotGuard &) = delete;
    RobotGuard &operator=(const RobotGuard &) = delete;

  private:
    RobotProcess *p_;
};
