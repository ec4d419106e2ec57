// lexmend.dat read as lexmend reads it: what each line does in the game, what
// lexmend would show, and what is never applied.
#pragma once
#include "checker/finding.h"

#include <string>

// path: the script on this machine; label: how findings name it. The
// findings go to sink in line order as they are made; only those that a
// later line may still precede wait, most of them for one block at most.
void script_check(const std::string &path, const std::string &label, FindingSink *sink);

// The same, with every finding added to findings.
void script_check(const std::string &path, const std::string &label, Findings *findings);
