// Helpers of the shortcut tests: a temporary folder, registry values that are
// put back afterwards, and reading a link file back.
#pragma once
#include <windows.h>
#include <string>

// Replaces (or with remove, deletes) a registry value and restores the former
// state when it goes out of scope.
class RegistryValueGuard {
  public:
    RegistryValueGuard(HKEY root, const char *sub_key, const char *value);
    ~RegistryValueGuard();
    bool set_text(const std::string &text);
    bool set_bytes(DWORD type, const void *data, DWORD size);
    bool remove();

  private:
    HKEY root_;
    std::string sub_key_;
    std::string value_;
    bool had_value_ = false;
    DWORD type_ = 0;
    std::string saved_;
};

// A fresh folder under the Temp folder, removed with its files at the end.
class TempFolder {
  public:
    explicit TempFolder(const char *tag);
    ~TempFolder();
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

struct LinkInfo {
    bool ok = false;
    std::string target;
    std::string arguments;
    std::string working_dir;
    std::string description;
    std::string icon_path;
    int icon_index = -1;
};

LinkInfo read_link(const std::string &path);
bool file_exists(const std::string &path);
bool make_file(const std::string &path);
std::string module_path();

// Waits on its own thread (at most kRobotWait, scaled by robot_limit) for a message box of this
// process with the given caption, records its text and presses its first
// button, so that a call that shows a box can run on the test's thread.
struct CaughtBox {
    bool seen = false;
    std::string text;
};

class BoxCatcher {
  public:
    explicit BoxCatcher(const std::string &caption);
    ~BoxCatcher();
    CaughtBox result(); // joins the thread

  private:
    struct Shared;
    Shared *shared_;
};
