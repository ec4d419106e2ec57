#include "patcher/game.h"
#include "patcher/pattern.h"

#include <cstring>

bool game_region_accepts(const uint8_t *data, uint32_t size) {
    const int32_t at = pattern_find(data, size, 0);
    if (at < 0)
        return false;
    // A quoted occurrence gives up the whole region, even if a later one is bare.
    return at == 0 || data[at - 1] != '"';
}
