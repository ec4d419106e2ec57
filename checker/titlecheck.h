// The whole check of an install folder, as the program runs it.
#pragma once
#include "checker/finding.h"

#include <string>

struct CheckOptions {
    std::string folder;
    std::string script; // empty: lexmend.dat in the program folder, when there
};

// False when the folder itself cannot be read; nothing is added then. The
// findings go to sink as they are made, the script's in line order.
bool titlecheck_run(const CheckOptions &options, FindingSink *sink);

// The same, with every finding kept in findings.
bool titlecheck_run(const CheckOptions &options, Findings *findings);
