// titlecheck --live: lexmend.dat held against the running game's memory,
// read only, with lexmend's own reader, walk and search.
#pragma once
#include "checker/finding.h"

#include <cstdint>
#include <string>

struct LiveOptions {
    uint32_t pid;       // 0: the game found by its name
    std::string folder; // "": the folder of the game's executable
    std::string script; // "": lexmend.dat in that folder
};

// The script's findings and what lexmend would do with each block and
// record in the game now. False, with the reason in *error, when the check
// cannot be made (no game, not readable, the game ended).
bool live_check(const LiveOptions &options, Findings *findings, std::string *error);
