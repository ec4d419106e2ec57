// lexmend.dat read as lexmend reads it: what each line does in the game, what
// lexmend would show, and what is never applied.
#pragma once
#include "checker/finding.h"

#include <string>

// path: the script on this machine; label: how findings name it.
void script_check(const std::string &path, const std::string &label, Findings *findings);
