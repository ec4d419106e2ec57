/*
 * Takes one process snapshot and finds the current process, then its parent, in it. It reports the
 * parent's id only when the parent's executable has a game name.
 */
#include "patcher/game.h"
#include "patcher/game_names.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

// dwSize must be set before Process32First, and each search starts again from the first entry.
bool find_entry(HANDLE snapshot, DWORD id, PROCESSENTRY32 *entry) {
    entry->dwSize = sizeof(*entry);
    for (BOOL more = Process32First(snapshot, entry); more; more = Process32Next(snapshot, entry))
        if (entry->th32ProcessID == id)
            return true;
    return false;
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
    // entry is reused here: after this search, it holds the parent's entry, which the name check
    // reads.
    if (!find_entry(snapshot, parent, &entry)) {
        CloseHandle(snapshot);
        // The snapshot is closed before the process ends.
        patcher_exit(1);
    }
    const bool game = game_name_index(entry.szExeFile) >= 0;
    CloseHandle(snapshot);
    return game ? static_cast<int32_t>(parent) : -1;
}
