// What the live check needs of the machine: the running game, read only.
// The Windows build (live_host_win32.cpp) finds and reads the game with
// lexmend's own name table and walk; natively (live_host_posix.cpp) there is
// no game to read.
#pragma once
#include "checker/live/live_source.h"
#include "patcher/seam.h"

#include <cstdint>
#include <string>
#include <vector>

enum LiveGameFound {
    LIVE_GAME_FOUND,
    LIVE_NO_GAME,      // no process runs under a game's name
    LIVE_NO_PROCESS,   // the given process id is not running
    LIVE_NOT_A_GAME,   // the given process runs under another name
    LIVE_NEEDS_WINDOWS // this build cannot read another process
};

struct LiveGame {
    uint32_t pid;
    std::string exe; // its file name, as the process list has it
};

// pid 0: the first running process under a game's name, in the order of
// lexmend's name table; otherwise that process, when it is a game. games,
// unless nullptr, receives every running game in that same order (the
// table's, then the process list's).
LiveGameFound live_host_find_game(uint32_t pid, LiveGame *game, std::vector<LiveGame> *games);

// The game opened for query and read, nothing more; nullptr when refused.
GameProcess live_host_open(uint32_t pid);

// The folder of the game's executable, or "" when the system does not say.
std::string live_host_folder(GameProcess process);

// lexmend's walk for the current pattern, as lexmend makes it.
bool live_host_walk(GameProcess process, ElementCopy *copy);

// Whether the game is still running.
bool live_host_running(GameProcess process);

// What titlecheck prints if the game ends while it is open (out on standard
// output, err on standard error) before it ends with exit code 3. Given
// before the walk, as the thread that watches the game prints it while the
// check may be stuck in a read; by default err is the reason alone.
void live_host_on_end(const std::string &out, const std::string &err);

// Closes the game and frees the walk's buffer.
void live_host_close(GameProcess process);

// Every readable region of the game in address order, read by lexmend's
// walk without stopping at the one it would take: watch sees each, until it
// says it has enough (LiveRegion::enough).
void live_host_walk_all(GameProcess process, LiveRegionWatch watch, void *context);

// The regions live_host_walk_all would read, in address order, from the
// system's list of them: no byte is read. Natively there are none.
void live_host_map(GameProcess process, LiveSpanWatch watch, void *context);

// The running game as the forecast's source.
LiveSource live_host_source(GameProcess process);

// A text of the command line (--find, --element) in Shift-JIS, taken on
// Windows from the command line in Unicode. False, with the reason in
// *error, when it holds a character that Shift-JIS lacks.
struct LiveArgument;
bool live_host_argument(const LiveArgument &argument, int argc, std::string *sjis,
                        std::string *error);
