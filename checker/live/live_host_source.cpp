/*
 * Presents the open game as a LiveSource. Each function casts the void pointer back to GameProcess
 * and passes the call on to the host or memory layer.
 */
#include "checker/live/live_host.h"
#include "checker/live/live_memory.h"

namespace {

void walk(void *process, LiveRegionWatch watch, void *context) {
    live_host_walk_all(static_cast<GameProcess>(process), watch, context);
}

bool running(void *process) {
    return live_host_running(static_cast<GameProcess>(process));
}

bool is_address(void *process, uint64_t value) {
    return live_memory_is_address(static_cast<GameProcess>(process), value);
}

void map(void *process, LiveSpanWatch watch, void *context) {
    live_host_map(static_cast<GameProcess>(process), watch, context);
}

} // namespace

LiveSource live_host_source(GameProcess process) {
    // The process itself is the context these four functions are given.
    return LiveSource{walk, running, is_address, process, map};
}
