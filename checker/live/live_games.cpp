#include "checker/live/live_games.h"

#include "checker/live/live_texts.h"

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
