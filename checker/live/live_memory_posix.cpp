#include "checker/live/live_memory.h"

bool live_memory_is_address(GameProcess, uint64_t) {
    return false;
}
