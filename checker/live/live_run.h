// One run of lexmend's reader against the open game, read only.
#pragma once
#include "checker/finding.h"
#include "patcher/seam.h"

#include <string>

// Adds what lexmend would do in the game now with each block and record of
// the script at path (named label in findings), and a summary. False when
// the game ended during the run; then nothing is added.
bool live_run(GameProcess process, const std::string &path, const std::string &label,
              Findings *findings);
