#include "checker/live/live_host.h"

LiveGameFound live_host_find_game(uint32_t, LiveGame *) {
    return LIVE_NEEDS_WINDOWS;
}

GameProcess live_host_open(uint32_t) {
    return nullptr;
}

std::string live_host_folder(GameProcess) {
    return std::string();
}

bool live_host_walk(GameProcess, ElementCopy *copy) {
    *copy = ElementCopy{};
    return false;
}

bool live_host_running(GameProcess) {
    return false;
}

void live_host_close(GameProcess) {}
