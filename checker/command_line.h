// titlecheck's command line: options in the usual forms (--opt value,
// --opt=value, -- before an operand that starts with a dash).
#pragma once
#include "checker/live/live.h"
#include "checker/titlecheck.h"

#include <cstdint>
#include <string>
#include <vector>

enum OutputFormat { FORMAT_TEXT, FORMAT_JSON, FORMAT_SARIF };

struct CommandLine {
    CheckOptions check;
    OutputFormat format = FORMAT_TEXT;
    bool no_colour = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool live = false; // --live: held against the running game
    uint32_t pid = 0;  // --pid: the game's process; 0 for the game found by name
    // Lists from the running game (each implies --live).
    std::vector<LiveArgument> finds;    // --find TEXT
    std::vector<LiveArgument> elements; // --element TEXT, with --texts or --draft
    bool texts = false;                 // --texts
    bool ascii = false;                 // --ascii
    std::string draft;                  // --draft FILE
    bool force = false;                 // --force
    int argc = 0;
    std::vector<bool> ignored = std::vector<bool>(RULE_COUNT, false); // indexed by Rule
    std::string error; // why the command line is refused; "" when it is not
};

CommandLine command_line_parse(int argc, const char *const *argv);

// Whether to colour the text output: not when asked not to, not when NO_COLOR
// is set to anything but "", not for TERM=dumb, and only on a terminal.
bool command_line_colour(const CommandLine &c, const char *no_color, const char *term,
                         bool terminal);

// The text of --help, exit codes included.
extern const char kCommandLineUsage[];
