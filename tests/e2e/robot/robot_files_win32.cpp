// Paths and files for tests: the program's folder, temporary folders, whole files.
#include "tests/e2e/robot/robot.h"

#include <cstdio>

std::string robot_self_dir() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // When GetModuleFileNameA fails, n is 0 and the empty string has no slash, so the result is
    // ".".
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : s.substr(0, slash);
}

std::string robot_make_temp_dir(const char *prefix) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string base(temp);
    // A backslash is added only when the Temp path lacks one, so that the prefix starts a new
    // name.
    if (!base.empty() && base.back() != '\\') {
        base += '\\';
    }
    static LONG counter = 0; // several threads of a test may make folders at once
    for (int tries = 0; tries < 1000; ++tries) {
        char name[64];
        // Process id, a counter shared by this program's threads and the tick count make the name
        // differ between processes and calls; a name that already exists makes CreateDirectoryA
        // fail and the loop tries again, up to 1000 times, then gives an empty string.
        snprintf(name, sizeof name, "%lu_%ld_%lu", GetCurrentProcessId(),
                 InterlockedIncrement(&counter), GetTickCount());
        std::string dir = base + prefix + name;
        if (CreateDirectoryA(dir.c_str(), nullptr)) {
            return dir;
        }
    }
    return std::string();
}

void robot_remove_tree(const std::string &dir) {
    // An empty name would make the pattern "\*", which lists the root of the current drive.
    if (dir.empty()) {
        return;
    }
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            std::string path = dir + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Subfolders are emptied first because RemoveDirectoryA removes only an empty
                // folder.
                robot_remove_tree(path);
            } else {
                // DeleteFileA fails on a read-only file, so its attributes are reset first;
                // failures are ignored and the walk goes on.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(dir.c_str());
}

bool robot_write_file(const std::string &path, const std::string &bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // Empty bytes skip WriteFile and leave an empty file; a short write counts as failure.
    bool ok = bytes.empty() ||
              (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    CloseHandle(f);
    return ok;
}

bool robot_read_file(const std::string &path, std::string *bytes) {
    bytes->clear();
    // Sharing read and write lets the file be read while another process still has it open for
    // writing.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        return false;
    }
    char buf[65536];
    DWORD n = 0;
    bool ok = true;
    // The loop ends at end of file (0 bytes read) or at a failed read; on failure the bytes read
    // so far stay in `bytes` and the result is false.
    while ((ok = ReadFile(f, buf, sizeof buf, &n, nullptr) != 0) && n > 0) {
        bytes->append(buf, n);
    }
    CloseHandle(f);
    return ok;
}

bool robot_copy_file(const std::string &from, const std::string &to) {
    // FALSE lets the copy overwrite an existing file at `to`.
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

bool robot_file_exists(const std::string &path) {
    // A folder has attributes too, so this is also true for folders.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
