/*
 * Opens the game with the rights to query, read and write its memory, and passes the element
 * search to game_walk and text writes to WriteProcessMemory.
 */
#include "patcher/game.h"
#include "patcher/walk_win32.h"

#include <cstring>

GameProcess game_open(uint32_t process_id) {
    return OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_WRITE | PROCESS_VM_READ |
                           PROCESS_VM_OPERATION,
                       FALSE, process_id);
}

void game_close(GameProcess process) {
    if (process)
        CloseHandle(process);
    // Closing also frees the walk's shared buffer, so the next walk allocates it anew.
    game_walk_release();
}

bool game_find_element(GameProcess process, ElementCopy *copy) {
    return game_walk(process, copy, nullptr, nullptr);
}

void game_write_text(GameProcess process, uintptr_t address, const char *text) {
    // The terminator is written too, so the game reads a complete string.
    WriteProcessMemory(process, reinterpret_cast<void *>(address), text, strlen(text) + 1, nullptr);
}
