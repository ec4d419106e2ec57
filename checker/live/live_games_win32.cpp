#include "checker/live/live_games.h"

#include <windows.h>

std::string live_games_folder(uint32_t pid) {
    // The access live_host_open asks for, closed again: the game is only named.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return std::string();
    const std::string folder = live_host_folder(process);
    CloseHandle(process);
    return folder;
}
