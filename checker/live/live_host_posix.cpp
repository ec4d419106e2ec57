#include "checker/live/live_host.h"

#include "checker/live/live.h"

LiveGameFound live_host_find_game(uint32_t, LiveGame *, std::vector<LiveGame> *) {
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

void live_host_on_end(const std::string &, const std::string &) {}

void live_host_close(GameProcess) {}

void live_host_walk_all(GameProcess, LiveRegionWatch, void *) {}

void live_host_map(GameProcess, LiveSpanWatch, void *) {}

// The native build reads no game: the text goes on as received, and the run
// stops where the game is looked for.
bool live_host_argument(const LiveArgument &argument, int, std::string *sjis, std::string *) {
    *sjis = argument.bytes;
    return true;
}
