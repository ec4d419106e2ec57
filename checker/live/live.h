// titlecheck --live: lexmend.dat held against the running game's memory,
// read only, with lexmend's own reader, walk and search.
#pragma once
#include "checker/finding.h"

#include <cstdint>
#include <string>
#include <vector>

// What a check that cannot finish prints: out on standard output, err on
// standard error.
struct LiveOutput {
    std::string out;
    std::string err;
};

// Makes that output from the script's own findings (script_checked false
// when no script was found to check) and the reason the check stopped.
typedef LiveOutput (*LiveUnfinished)(const Findings &findings, bool script_checked,
                                     const std::string &reason, const void *context);

struct LiveOptions {
    uint32_t pid;       // 0: the game found by its name
    std::string folder; // "": the folder of the game's executable
    std::string script; // "": lexmend.dat in that folder
    // Called before the walk, so that a game ending in the middle of it
    // still gives this output; nullptr: the reason alone.
    LiveUnfinished unfinished = nullptr;
    const void *context = nullptr;
};

// The script's findings and what lexmend would do with each block and
// record in the game now. False, with the reason in *error, when the check
// cannot be made (no game, not readable, the game ended); *findings then
// holds the script's own findings, when its path was known
// (*script_checked).
bool live_check(const LiveOptions &options, Findings *findings, std::string *error,
                bool *script_checked);

// A text given on the command line: the bytes as the program received them,
// and where it stands (argv index, characters before it in that argument, as
// in "--find=TEXT"), so that the Windows build can read it in Unicode.
struct LiveArgument {
    std::string bytes;
    int index;
    size_t skip;
};

// The exit code of a live check: 3 when it could not finish (finished
// false), else that of its findings.
int live_exit_code(bool finished, const Findings &findings);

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
