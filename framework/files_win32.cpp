// Probe, delete, read-only attribute and whole-file writing by the
// (name, slot, folder) triple.
#include "framework/files.h"
#include <windows.h>

int file_probe(const char *name, int slot, int folder) {
    // No critical-error box, e.g. for a drive without a medium.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    int result = 0;
    char path[PATH_SIZE];
    // A null name or a path too long for PATH_SIZE probes as absent, 0.
    if (name != nullptr && path_compose(name, slot, folder, path)) {
        WIN32_FIND_DATAA found;
        // FindFirstFileA reads wildcards in path as a pattern, so the attributes are those of the
        // first match.
        HANDLE search = FindFirstFileA(path, &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            result = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
        }
    }
    // The previous error mode is restored on every path, found or not.
    SetErrorMode(previous);
    return result;
}

void file_delete(const char *name, int slot, int folder) {
    char path[PATH_SIZE];
    // A null name, an overlong path and a failed delete all leave no trace.
    if (name != nullptr && path_compose(name, slot, folder, path)) {
        DeleteFileA(path);
    }
}

int file_set_readonly(const char *name, int slot, int folder, int on) {
    char path[PATH_SIZE];
    if (name == nullptr || !path_compose(name, slot, folder, path)) {
        return 0;
    }
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return 0;
    }
    const bool is_set = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // Returns 0 when the bit is already in the asked state, so 1 means a change was requested.
    if (on ? is_set : !is_set) {
        return 0;
    }
    // Every other attribute bit is kept; only the read-only bit changes.
    SetFileAttributesA(path, on ? (attributes | FILE_ATTRIBUTE_READONLY)
                                : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)));
    return 1;
}

int file_write_all(const char *name, const void *buffer, uint32_t size, int slot, int folder) {
    char path[PATH_SIZE];
    if (name == nullptr || !path_compose(name, slot, folder, path)) {
        return 0;
    }
    // CREATE_ALWAYS truncates an existing file, so a null buffer or a size of 0 leaves it empty.
    HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    if (buffer != nullptr && size != 0) {
        DWORD written = 0;
        WriteFile(file, buffer, size, &written, nullptr);
    } else {
        SetFilePointer(file, 0, nullptr, FILE_END);
    }
    CloseHandle(file);
    return 1;
}
