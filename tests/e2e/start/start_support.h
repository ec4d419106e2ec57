// Install folders for Start.exe and the ways the tests watch it run.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/robot/robot.h"

const DWORD kStartLimit = 15000;

// Control ids of the panel (resource 297).
enum { kPlay = 1252, kCancel = 4, kManual = 1092, kUninstall = 2161, kShortcut = 2135 };

std::string start_exe();
std::string recorder_exe();

// A Start.ini value; `present` false leaves the key out.
struct IniValue {
    bool present = false;
    std::string text; // Shift-JIS
};
IniValue ini(const std::string &text);
IniValue no_key();

struct Layout {
    IniValue title, shortcut, icon, manual, exe;
    bool write_ini = true;
    bool data_folder = false; // Start.ini, manual, icon and picture in VELTANEDATA
    bool data_file = false;   // a file (not a folder) named VELTANEDATA
    bool game = true;         // the recorder as the game, named by `exe`
    bool manual_file = true;  // the manual, named by `manual`
    bool icon_file = true;    // the icon, named by `icon`
    std::string icon_bytes;   // its bytes; empty for a valid 16 x 16 icon
    std::string picture;      // bytes of Start.bmp; empty for none
    std::string program_name = "Start.exe";
    std::string sub;               // program directory below the case folder
    size_t program_dir_length = 0; // nest folders until the program directory is this long
};

// A fresh install folder under Temp, removed by the destructor.
class Install {
  public:
    explicit Install(const Layout &layout);
    ~Install();
    Install(const Install &) = delete;
    Install &operator=(const Install &) = delete;

    bool ok() const { return ok_; }
    const std::string &root() const { return root_; }
    const std::string &program() const { return program_; } // program directory
    const std::string &data() const { return data_; }       // data directory
    std::string exe_path() const { return program_ + "\\" + layout_.program_name; }
    // Where the recorder writes (VS_RECORDER_RESULT of the started programs).
    const std::string &result_file() const { return result_; }

  private:
    Layout layout_;
    bool ok_ = false;
    std::string root_, program_, data_, result_;
};

// Waits until the recorder's file holds `count` complete runs (or the limit passes).
inline std::vector<RecordedRun> wait_runs(const std::string &result_file, size_t count) {
    return robot_wait_runs(result_file, count, kStartLimit);
}

// Every run recorded once Start (p) and all it started have ended, when no
// further run can come: what "started once" and "nothing started" read.
std::vector<RecordedRun> final_runs(const RobotProcess &p, const std::string &result_file);

// A message box as the tests see it.
struct SeenBox {
    std::string caption;
    std::string text;
    HWND owner = nullptr;
};

// The information box text that follows /START, as the player must see it.
extern const char kStartInfoText[];

// The panel of process pid: its visible dialog with the Uninstall button.
HWND find_panel(DWORD pid);

// Reads and closes every box that pid shows until its panel is visible.
// Returns the panel (null when the limit passes or the process ends).
HWND boxes_until_panel(const RobotProcess &p, std::vector<SeenBox> *boxes,
                       DWORD timeout_ms = kStartLimit);

// Waits for one box of pid, reads it and closes it. False when none came.
bool take_box(DWORD pid, SeenBox *box, DWORD timeout_ms = kRobotWait);

// A 24-bit bottom-up bitmap file of w x h whose pixel (x, y) is
// picture_colour(x, y).
std::string make_picture(int w, int h);
unsigned picture_colour(int x, int y); // 0x00RRGGBB
// A valid icon file of one 16 x 16 32-bit image.
std::string make_icon();
