/*
 * Names the running games and opens the one the check reads. live_games_open asks the host for the
 * game and for every running game, and asks folders only for games whose file name another shares.
 * It builds the warning only when no pid was given, and opens the game last. named and
 * live_games_warning share one way of naming a game, which adds the folder only where two games
 * share a name regardless of case.
 */
#include "checker/live/live_games.h"

#include "checker/host/host.h"
#include "checker/live/live_messages.h"

#include <cctype>

namespace {

// Windows file names: the same name in any case.
bool same_name(const std::string &a, const std::string &b) {
    // Names of different lengths never match.
    if (a.size() != b.size())
        return false;
    // Each byte is cast to unsigned char first, because tolower on a negative char, as a Shift-JIS
    // byte may be, is undefined.
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool name_shared(const std::vector<LiveGame> &games, size_t i) {
    for (size_t j = 0; j < games.size(); ++j)
        if (j != i && same_name(games[j].exe, games[i].exe))
            return true;
    return false;
}

std::string named(const std::vector<LiveGame> &games, const std::vector<std::string> &folders,
                  size_t i) {
    std::string words = games[i].exe + " (process " + std::to_string(games[i].pid);
    // The folder is added only when folders were given and another game shares this name. An index
    // past the end of folders reads as "folder unknown".
    if (!folders.empty() && name_shared(games, i)) {
        const std::string folder = i < folders.size() ? host_path_utf8(folders[i]) : "";
        words += folder.empty() ? std::string(", folder unknown") : ", folder " + folder;
    }
    return words + ")";
}

} // namespace

std::vector<std::string> live_games_named(const std::vector<LiveGame> &games,
                                          const std::vector<std::string> &folders) {
    std::vector<std::string> names;
    for (size_t i = 0; i < games.size(); ++i)
        names.push_back(named(games, folders, i));
    return names;
}

std::string live_games_warning(const std::vector<LiveGame> &games, const LiveGame &taken,
                               const std::vector<std::string> &folders) {
    // A single game or none gives no warning.
    if (games.size() < 2)
        return std::string();
    std::string out = std::to_string(games.size()) + LIVE_GAMES_TEXT;
    std::string taken_named = taken.exe + " (process " + std::to_string(taken.pid) + ")";
    for (size_t i = 0; i < games.size(); ++i) {
        out += (i ? ", " : "") + named(games, folders, i);
        // The taken game is named again from the list, so it also gains its folder when its name
        // is shared.
        if (games[i].pid == taken.pid)
            taken_named = named(games, folders, i);
    }
    return out + LIVE_GAMES_TAKEN_TEXT + taken_named + LIVE_GAMES_CHOOSE_TEXT;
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
    // Only games that share a file name need their folders asked for.
    open->folders.resize(open->games.size());
    for (size_t i = 0; i < open->games.size(); ++i)
        if (name_shared(open->games, i))
            open->folders[i] = live_games_folder(open->games[i].pid);
    // Only a run with pid 0, where the host chose the game, gets the warning.
    if (pid == 0)
        open->warning = live_games_warning(open->games, open->game, open->folders);
    // A refused open returns false, but open still holds the game, the list, the folders and the
    // warning.
    open->process = live_host_open(open->game.pid);
    if (!open->process) {
        *error =
            LIVE_CANNOT_OPEN_TEXT + std::to_string(open->game.pid) + " (" + open->game.exe + ")";
        return false;
    }
    return true;
}
