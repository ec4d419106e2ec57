// titlecheck --live: lexmend.dat held against the running game's memory,
// read only, with lexmend's own reader, walk and search.
#pragma once
#include "checker/finding.h"

#include <cstdint>
#include <string>
#include <vector>

struct LiveOptions {
    uint32_t pid;       // 0: the game found by its name
    std::string folder; // "": the folder of the game's executable
    std::string script; // "": lexmend.dat in that folder
};

// The script's findings and what lexmend would do with each block and
// record in the game now. False, with the reason in *error, when the check
// cannot be made (no game, not readable, the game ended).
bool live_check(const LiveOptions &options, Findings *findings, std::string *error);

// A text given on the command line: the bytes as the program received them,
// and where it stands (argv index, characters before it in that argument, as
// in "--find=TEXT"), so that the Windows build can read it in Unicode.
struct LiveArgument {
    std::string bytes;
    int index;
    size_t skip;
};

// --find, --texts and --draft: lists taken from the running game, read only.
struct LiveListOptions {
    LiveOptions live;
    int argc;                           // the command line's argument count
    std::vector<LiveArgument> finds;    // --find
    std::vector<LiveArgument> elements; // --element
    bool texts;                         // --texts
    bool ascii;                         // --ascii
    std::string draft;                  // --draft FILE, or ""
    bool force;                         // --force
    bool json;                          // JSON lines instead of text
};

// Prints the lists asked for and returns the exit code: 0, 1 when a text or
// an element is nowhere in the game's memory, 3 when the game cannot be
// found or read (the reason on standard error) or the draft cannot be written.
int live_list(const LiveListOptions &options);

struct LiveGame;
// The game to read: the one given by pid, or found by name; false with the
// reason in *error.
bool live_find_game(uint32_t pid, LiveGame *game, std::string *error);
