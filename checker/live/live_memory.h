// What the live check asks of the game's memory beyond lexmend's walk.
#pragma once
#include "patcher/seam.h"

#include <cstdint>

// Whether value is the address of committed, readable memory of the game:
// a pointer-sized run of the game's data that reads as one is likely a
// pointer. Natively there is no game: false.
bool live_memory_is_address(GameProcess process, uint64_t value);
