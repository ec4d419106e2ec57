// What the live check asks of the game's memory beyond lexmend's walk.
#pragma once
#include "patcher/seam.h"

#include <cstdint>

// Whether value is the address of committed, readable memory of the game:
// a pointer-sized run of the game's data that reads as one is likely a
// pointer. Natively there is no game: false.
bool live_memory_is_address(GameProcess process, uint64_t value);

// The game's pointer size, 4 or 8: a 32-bit game holds 4-byte pointers
// whatever this program's build. Natively there is no game: this build's.
uint32_t live_memory_pointer_size(GameProcess process);
