// Access to the game process: finding the parent game, opening it, and the
// per-region rule of the element search.
#pragma once
#include "patcher/seam.h"

// Process id of the parent game; -1 when the parent is not a game; -2 when the
// current process is missing from the process snapshot. Ends the process with
// exit code 1 when the parent itself is missing from the snapshot.
int32_t game_find_parent();

// The file names of the game's executable, in the order they are looked for.
constexpr int GAME_NAME_COUNT = 3;
extern const char *const GAME_NAMES[GAME_NAME_COUNT];

// Index in GAME_NAMES of the last component of exe, compared without regard
// to case; -1 when it is none of them.
int game_name_index(const char *exe);

// The game opened for query, read, write and operation, or nullptr.
GameProcess game_open(uint32_t process_id);
void game_close(GameProcess process);

// Whether a region copy holds the current pattern acceptably: its first
// occurrence must not follow a double quote. An occurrence at the region's
// first byte has nothing before it in the copy and is accepted.
bool game_region_accepts(const uint8_t *data, uint32_t size);
