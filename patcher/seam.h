// The outside world as the script reader sees it. The Windows build links the
// real functions (game_win32.cpp, report_win32.cpp, exit_win32.cpp); the native
// tests replace exactly these with doubles that record their calls.
#pragma once
#include <cstdint>

// A process handle of the game, or nullptr for none (the dry run).
typedef void *GameProcess;

struct ElementCopy {
    uintptr_t base;      // start of the region in the game's address space
    uint32_t size;       // bytes in the region and in data
    const uint8_t *data; // snapshot of the region, nullptr for none
};

// Finds the first readable region of the game that holds an acceptable
// occurrence of the current pattern and hands over a copy of it. No process:
// false. The copy lives in the walk's own buffer: it stays unchanged until the
// next search or game_close, and the holder does not free it.
bool game_find_element(GameProcess process, ElementCopy *copy);

// Writes text and its terminating zero at address in the game; a failed write
// goes unnoticed.
void game_write_text(GameProcess process, uintptr_t address, const char *text);

// Shows "Error: <message>." in a modal error box.
void patcher_report_error(const char *message);

// Ends the process with the given exit code.
[[noreturn]] void patcher_exit(int code);
