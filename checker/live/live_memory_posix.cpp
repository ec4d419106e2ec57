/*
 * Native answers with no game: no value is an address, and pointers have this build's size.
 */
#include "checker/live/live_memory.h"

bool live_memory_is_address(GameProcess, uint64_t) {
    return false;
}

uint32_t live_memory_pointer_size(GameProcess) {
    return sizeof(void *);
}
