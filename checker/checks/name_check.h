// File names as Windows finds them: a name Start.ini gives that stands on
// this machine in Shift-JIS bytes, and names in the folders the programs
// read that Windows takes for one because they differ only in letter case.
#pragma once
#include "checker/checks/install.h"
#include "checker/checks/settings_check.h"
#include "checker/finding.h"

#include <string>

void names_check(const InstallFolder &folder, const CheckedSettings &settings, Findings *findings);

// text (UTF-8) with its letters in one case, as Windows compares names:
// ASCII, Latin-1, Greek, Cyrillic and full-width Latin letters.
std::string names_fold_case(const std::string &text);
