/*
 * Gives tests scratch folders and small file helpers built on the Win32 file calls. Each TempDir
 * names its folder under the temp path from the process id and a per-process counter. Before
 * creating the folder it removes any leftover tree of that name, and it removes the whole tree
 * again when destroyed. The free helpers write, read, test and count entries so tests can check
 * what the code under test left on disk.
 */
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <windows.h>

// Walks the folder depth-first, emptying each subfolder before the final RemoveDirectoryA, because
// that call only removes empty folders.
static void remove_tree(const std::string &path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string child = path + "\\" + name;
            // Clearing the attributes first lets read-only files and folders be deleted too.
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_tree(child);
            } else {
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

TempDir::TempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int serial = 0;
    path_ = std::string(base) + "rt" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++serial);
    if (!path_.empty() && path_.back() == '\\') {
        path_.pop_back();
    }
    // A folder left behind by an earlier run with the same process id and serial is cleared, so
    // every TempDir starts empty.
    remove_tree(path_);
    EXPECT_TRUE(CreateDirectoryA(path_.c_str(), nullptr)) << path_;
}

TempDir::~TempDir() {
    remove_tree(path_);
}

void write_bytes(const std::string &path, const std::string &bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    if (!bytes.empty()) {
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    CloseHandle(f);
    // The check comes after CloseHandle, so a failing ASSERT, which returns from this function,
    // does not leak the handle.
    ASSERT_EQ(written, bytes.size());
}

std::string read_bytes(const std::string &path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing file reads as "<missing>", so comparing it with any expected content, even empty
    // content, fails visibly.
    if (f == INVALID_HANDLE_VALUE) {
        return "<missing>";
    }
    std::string out(GetFileSize(f, nullptr), '\0');
    DWORD got = 0;
    if (!out.empty()) {
        ReadFile(f, &out[0], static_cast<DWORD>(out.size()), &got, nullptr);
    }
    CloseHandle(f);
    // The buffer is sized from GetFileSize and then trimmed to what ReadFile actually returned.
    out.resize(got);
    return out;
}

bool is_directory(const std::string &path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns 0 both for an empty folder and for one that cannot be searched.
int count_entries(const std::string &folder) {
    int n = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") {
            ++n;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return n;
}
