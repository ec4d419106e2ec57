/*
 * Provides helpers for the shortcut tests. RegistryValueGuard snapshots one registry value and, on
 * destruction, writes it back or deletes it if there was none. TempFolder makes a temp folder
 * named from a tag, the process id and the tick count, and read_link loads a .lnk through the
 * shell link COM object. BoxCatcher runs a thread that polls for a visible dialog of this process
 * with the given caption, copies its text and dismisses it. result() and the destructor both join
 * that thread before touching the shared record.
 */
#include "tests/win32/shortcut/shortcut_fixture.h"
#include <objbase.h>
#include <shlobj.h>
#include "tests/e2e/robot/robot.h"

RegistryValueGuard::RegistryValueGuard(HKEY root, const char *sub_key, const char *value)
    : root_(root), sub_key_(sub_key), value_(value) {
    HKEY key;
    // If the key cannot be opened, nothing is saved here.
    if (RegOpenKeyExA(root_, sub_key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD size = 0;
    // The first query passes no buffer, only to learn the type and byte size. The second query
    // fills saved_, and the resize trims it to the size actually returned.
    if (RegQueryValueExA(key, value, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        saved_.resize(size);
        if (RegQueryValueExA(key, value, nullptr, &type_, reinterpret_cast<BYTE *>(&saved_[0]),
                             &size) == ERROR_SUCCESS) {
            saved_.resize(size);
            had_value_ = true;
        }
    }
    RegCloseKey(key);
}

RegistryValueGuard::~RegistryValueGuard() {
    HKEY key;
    // RegCreateKeyExA recreates the key if it was removed meanwhile. The saved bytes go back with
    // their original type.
    if (RegCreateKeyExA(root_, sub_key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    if (had_value_)
        RegSetValueExA(key, value_.c_str(), 0, type_, reinterpret_cast<const BYTE *>(saved_.data()),
                       static_cast<DWORD>(saved_.size()));
    else
        RegDeleteValueA(key, value_.c_str());
    RegCloseKey(key);
}

bool RegistryValueGuard::set_bytes(DWORD type, const void *data, DWORD size) {
    HKEY key;
    if (RegCreateKeyExA(root_, sub_key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LONG status =
        RegSetValueExA(key, value_.c_str(), 0, type, static_cast<const BYTE *>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool RegistryValueGuard::set_text(const std::string &text) {
    // The size counts the terminating null, as REG_SZ data carries it.
    return set_bytes(REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool RegistryValueGuard::remove() {
    HKEY key;
    // A missing key or a missing value counts as success, since either way no value is left.
    if (RegOpenKeyExA(root_, sub_key_.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return true;
    const LONG status = RegDeleteValueA(key, value_.c_str());
    RegCloseKey(key);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

TempFolder::TempFolder(const char *tag) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char name[64];
    // The tick count separates folders with the same tag within one process, as long as they are
    // made in different ticks.
    wsprintfA(name, "%s-%lu-%lu", tag, GetCurrentProcessId(), GetTickCount());
    path_ = std::string(temp) + name;
    if (!path_.empty() && path_.back() == '\\')
        path_.pop_back();
    CreateDirectoryA(path_.c_str(), nullptr);
}

// Deletes files and empty subfolders one level down, then the folder itself.
TempFolder::~TempFolder() {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((path_ + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string entry = path_ + "\\" + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
                    RemoveDirectoryA(entry.c_str());
            } else {
                DeleteFileA(entry.c_str());
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(path_.c_str());
}

LinkInfo read_link(const std::string &path) {
    LinkInfo info;
    IShellLinkA *link = nullptr;
    // If the object cannot be created or the file does not load, info.ok stays false, and the
    // tests check ok before any field.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void **>(&link))))
        return info;
    IPersistFile *file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        WCHAR wide[MAX_PATH];
        // IPersistFile::Load takes a wide path, so the ANSI path is converted through the active
        // code page.
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char text[1024];
            text[0] = '\0';
            // SLGP_RAWPATH returns the stored target without expanding environment strings. text
            // is cleared before each getter, so a getter that fails leaves an empty field instead
            // of the previous one.
            link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
            info.target = text;
            text[0] = '\0';
            link->GetArguments(text, sizeof text);
            info.arguments = text;
            text[0] = '\0';
            link->GetWorkingDirectory(text, sizeof text);
            info.working_dir = text;
            text[0] = '\0';
            link->GetDescription(text, sizeof text);
            info.description = text;
            text[0] = '\0';
            link->GetIconLocation(text, sizeof text, &info.icon_index);
            info.icon_path = text;
            info.ok = true;
        }
        file->Release();
    }
    link->Release();
    return info;
}

bool file_exists(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder of that name counts as not a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool make_file(const std::string &path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(h, "x", 1, &written, nullptr);
    CloseHandle(h);
    return true;
}

std::string module_path() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

#include <thread>

// Shared is on the heap, and the thread captures only its pointer. The destructor deletes it only
// after the join, so the thread never touches freed memory.
struct BoxCatcher::Shared {
    std::string caption;
    CaughtBox box;
    std::thread thread;
};

namespace {

struct FindBox {
    const std::string *caption;
    HWND found;
};

// Skips windows of other processes, hidden windows and windows whose class is not the dialog class
// "#32770". Returning FALSE at the first caption match stops EnumWindows.
BOOL CALLBACK find_box(HWND window, LPARAM param) {
    FindBox *find = reinterpret_cast<FindBox *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[32], caption[512];
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window) ||
        !GetClassNameA(window, cls, sizeof cls) || strcmp(cls, "#32770") != 0)
        return TRUE;
    GetWindowTextA(window, caption, sizeof caption);
    if (*find->caption != caption)
        return TRUE;
    find->found = window;
    return FALSE;
}

} // namespace

BoxCatcher::BoxCatcher(const std::string &caption) : shared_(new Shared) {
    shared_->caption = caption;
    Shared *s = shared_;
    s->thread = std::thread([s] {
        const DWORD start = GetTickCount();
        // Polls every 50 ms until a box is seen or robot_limit(kRobotWait) ms have passed. The
        // unsigned tick subtraction still measures correctly across a wrap of GetTickCount.
        while (!s->box.seen && GetTickCount() - start < robot_limit(kRobotWait)) {
            FindBox find = {&s->caption, nullptr};
            EnumWindows(find_box, reinterpret_cast<LPARAM>(&find));
            if (find.found != nullptr) {
                char text[2048];
                text[0] = '\0';
                // Control id 0xFFFF holds the message text in a standard message box.
                GetDlgItemTextA(find.found, 0xFFFF, text, sizeof text);
                s->box.text = text;
                s->box.seen = true;
                // The first button of every box here is OK or Yes.
                PostMessageA(find.found, WM_COMMAND, IDOK, 0);
                // The messages are posted, not sent, so the catcher never blocks on the box's own
                // thread.
                PostMessageA(find.found, WM_COMMAND, IDYES, 0);
                break;
            }
            Sleep(50);
        }
    });
}

BoxCatcher::~BoxCatcher() {
    if (shared_->thread.joinable())
        shared_->thread.join();
    delete shared_;
}

// Joining first means box is read only after the thread is done with it. If no box appeared within
// the limit, seen is still false.
CaughtBox BoxCatcher::result() {
    if (shared_->thread.joinable())
        shared_->thread.join();
    return shared_->box;
}
