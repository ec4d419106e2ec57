#include "patcher/game.h"
#include "patcher/game_names.h"

#include <windows.h>
#include <tlhelp32.h>
#include <cstdlib>
#include <cstring>

namespace {

bool find_entry(HANDLE snapshot, DWORD id, PROCESSENTRY32 *entry) {
    entry->dwSize = sizeof(*entry);
    for (BOOL more = Process32First(snapshot, entry); more; more = Process32Next(snapshot, entry))
        if (entry->th32ProcessID == id)
            return true;
    return false;
}

// Compares only the last path component, so the game may run from any folder.
bool is_game(const char *exe) {
    DWORD needed = GetFullPathNameA(exe, 0, nullptr, nullptr);
    if (needed == 0)
        return false;
    char *full = static_cast<char *>(malloc(needed));
    if (!full)
        return false;
    char *file_part = nullptr;
    const DWORD got = GetFullPathNameA(exe, needed, full, &file_part);
    bool game = false;
    if (got > 0 && got < needed && file_part) {
        for (const char *name : kGameNames) {
            if (_stricmp(file_part, name) == 0) {
                game = true;
                break;
            }
        }
    }
    free(full);
    return game;
}

} // namespace

int32_t game_find_parent() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry;
    if (snapshot == INVALID_HANDLE_VALUE)
        return -2; // no entries, so the current process is not among them
    if (!find_entry(snapshot, GetCurrentProcessId(), &entry)) {
        CloseHandle(snapshot);
        return -2;
    }
    const DWORD parent = entry.th32ParentProcessID;
    if (!find_entry(snapshot, parent, &entry)) {
        CloseHandle(snapshot);
        patcher_exit(1);
    }
    const bool game = is_game(entry.szExeFile);
    CloseHandle(snapshot);
    return game ? static_cast<int32_t>(parent) : -1;
}
