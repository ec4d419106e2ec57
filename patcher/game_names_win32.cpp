/*
 * Holds the game's executable names and matches the last component of a path against them, without
 * regard to case.
 */
#include "patcher/game.h"

#include <windows.h>
#include <cstdlib>

const char *const GAME_NAMES[GAME_NAME_COUNT] = {"Veltane.exe", "Tessaly.exe", "Quenby.exe"};

// Compares only the last path component, so the game may run from any folder.
int game_name_index(const char *exe) {
    // The first call returns the size needed, terminator included. When the second returns a value
    // that is not below that size, the path has changed length in between, and the result is -1.
    DWORD needed = GetFullPathNameA(exe, 0, nullptr, nullptr);
    if (needed == 0)
        return -1;
    char *full = static_cast<char *>(malloc(needed));
    if (!full)
        return -1;
    char *file_part = nullptr;
    const DWORD got = GetFullPathNameA(exe, needed, full, &file_part);
    int index = -1;
    if (got > 0 && got < needed && file_part) {
        for (int i = 0; i < GAME_NAME_COUNT && index < 0; ++i)
            if (_stricmp(file_part, GAME_NAMES[i]) == 0)
                index = i;
    }
    free(full);
    return index;
}
