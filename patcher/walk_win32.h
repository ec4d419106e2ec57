// lexmend's walk of the game's memory, for the programs that walk it: lexmend
// itself (through game_find_element) and titlecheck's live check, which
// watches each region the walk reads.
#pragma once
#include "patcher/seam.h"

#include <windows.h>

struct GameWalkRegion {
    uintptr_t base;
    uint32_t size; // bytes in the region and in data
    uint32_t got;  // bytes the read delivered; the rest of data is zero
    uint8_t *data; // the walk's buffer: a watch may change its own copy
    DWORD protect; // the region's protection, as VirtualQueryEx gives it
    bool go_on;    // set by a watch that wants the walk to go on past this region
    bool stop;     // set by a watch that needs no further region: the walk ends, taking none
};

// Told of every region the walk has read, before the walk decides on it.
typedef void(CALLBACK *GameWalkWatch)(void *context, GameWalkRegion *region);

// game_find_element's walk; watch (may be null) sees each region read.
bool game_walk(GameProcess process, ElementCopy *copy, GameWalkWatch watch, void *context);

// Told of each region game_walk would read, by its base and size.
typedef void(CALLBACK *GameMapWatch)(void *context, uintptr_t base, SIZE_T size);

// The regions game_walk would read, in its order, from VirtualQueryEx alone:
// no byte is read, so a region may fail its read or change before a walk.
void game_walk_map(GameProcess process, GameMapWatch watch, void *context);

// Frees the walk's working buffer; every copy handed over is gone.
void game_walk_release();
