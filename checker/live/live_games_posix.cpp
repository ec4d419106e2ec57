#include "checker/live/live_games.h"

// The native build reads no game, so it names none.
std::string live_games_folder(uint32_t) {
    return std::string();
}
