// The fixture folders of tests/fixtures/titlecheck and what titlecheck must
// find in each, shared by the native run and the run under Wine.
#pragma once
#include "checker/finding.h"

#include <string>
#include <vector>

struct ExpectedFinding {
    const char *file; // the file's name, the end of the finding's path
    int line;
    Severity severity;
    const char *rule;
    const char *message_part; // held in the message
    const char *shown_part;   // held in the player's text; nullptr: no text
};

struct FolderCase {
    const char *folder; // below the fixture root
    const char *script; // below the fixture root, for --script; or nullptr
    int exit_code;
    std::vector<ExpectedFinding> findings; // in the order they are reported
};

const std::vector<FolderCase> &titlecheck_cases();

// Checks the case's folder below root (separator between the parts) and
// returns titlecheck_mismatch, or why the folder could not be checked.
std::string titlecheck_run_case(const FolderCase &c, const std::string &root, char separator);

// "" when the findings, info findings aside, are exactly the expected ones,
// else what differs.
std::string titlecheck_mismatch(const FolderCase &c, const Findings &findings);
