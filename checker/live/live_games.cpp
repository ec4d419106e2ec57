#include "checker/live/live_games.h"

#include "checker/live/live_messages.h"

namespace {

std::string named(const LiveGame &game) {
    return game.exe + " (process " + std::to_string(game.pid) + ")";
}

} // namespace

std::vector<std::string> live_games_named(const std::vector<LiveGame> &games) {
    std::vector<std::string> names;
    for (const LiveGame &game : games)
        names.push_back(named(game));
    return names;
}

std::string live_games_warning(const std::vector<LiveGame> &games, const LiveGame &taken) {
    if (games.size() < 2)
        return std::string();
    std::string out = std::to_string(games.size()) + LIVE_GAMES_TEXT;
    for (size_t i = 0; i < games.size(); ++i)
        out += (i ? ", " : "") + named(games[i]);
    return out + LIVE_GAMES_TAKEN_TEXT + named(taken) + LIVE_GAMES_CHOOSE_TEXT;
}

bool live_games_open(uint32_t pid, LiveOpenGame *open, std::string *error) {
    *open = LiveOpenGame{};
    switch (live_host_find_game(pid, &open->game, &open->games)) {
    case LIVE_GAME_FOUND:
        break;
    case LIVE_NO_GAME:
        *error = LIVE_NO_GAME_TEXT;
        return false;
    case LIVE_NO_PROCESS:
        *error = LIVE_NO_PROCESS_TEXT + std::to_string(pid);
        return false;
    case LIVE_NOT_A_GAME:
        *error =
            "process " + std::to_string(pid) + " (" + open->game.exe + ")" + LIVE_NOT_A_GAME_TEXT;
        return false;
    case LIVE_NEEDS_WINDOWS:
        *error = LIVE_NEEDS_WINDOWS_TEXT;
        return false;
    }
    if (pid == 0)
        open->warning = live_games_warning(open->games, open->game);
    open->process = live_host_open(open->game.pid);
    if (!open->process) {
        *error =
            LIVE_CANNOT_OPEN_TEXT + std::to_string(open->game.pid) + " (" + open->game.exe + ")";
        return false;
    }
    return true;
}
