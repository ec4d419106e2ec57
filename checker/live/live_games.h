// More than one game running: which ones, and which the check takes.
#pragma once
#include "checker/live/live_host.h"

#include <string>
#include <vector>

// The warning for a check without --pid when games (every running game, in
// the order that decides) holds more than one: each with its process id,
// the one taken, and how to take another. Where folders is given (each
// game's folder, "" when the system does not say), games that share a file
// name are told apart by it. "" for one game or none.
std::string live_games_warning(const std::vector<LiveGame> &games, const LiveGame &taken,
                               const std::vector<std::string> &folders = {});

// Every game as "Veltane.exe (process 42)", in the order given; with
// folders, "Veltane.exe (process 42, folder C:\Games\A)" where two share a
// file name.
std::vector<std::string> live_games_named(const std::vector<LiveGame> &games,
                                          const std::vector<std::string> &folders = {});

// The game the check reads, opened to read.
struct LiveOpenGame {
    LiveGame game;
    GameProcess process = nullptr;
    // The warning when more than one game runs and none was named by pid, or "".
    std::string warning;
    std::vector<LiveGame> games; // every running game, in the order that decides
    // The folder of each of games that shares its file name with another, else "".
    std::vector<std::string> folders;
};

// Finds the game (the one given by pid, or the first by name), says whether
// more than one runs, and opens it to read. False, with the reason in
// *error, when it is not running or cannot be opened.
bool live_games_open(uint32_t pid, LiveOpenGame *open, std::string *error);

// The folder of process pid's executable, or "" when the system does not say
// (live_games_win32.cpp; natively always "").
std::string live_games_folder(uint32_t pid);
