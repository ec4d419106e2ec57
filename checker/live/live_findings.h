// The findings of --live: the script at path forecast against the game that
// source reads, worded and placed at their lines and columns.
#pragma once
#include "checker/finding.h"
#include "checker/live/live_source.h"

#include <string>

// Adds what lexmend would do in the game now with each block and record of
// the script (named label in findings), and a summary; word is the game's
// pointer size, for its pointers, gathered on the forecast's walk. False, with the reason
// in *error, when the check cannot finish (the game ended, a region too large
// to copy, the script no longer opens for lexmend's reader); then nothing is
// added. A script that cannot be read at all adds nothing: the script check
// says so.
bool live_findings(const LiveSource &source, uint32_t word, const std::string &path,
                   const std::string &label, Findings *findings, std::string *error);
