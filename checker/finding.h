// A finding: what titlecheck tells a maker about one thing in the folder.
#pragma once
#include <string>
#include <vector>

// Info findings say how a file is read when all is well; they are shown only
// when asked for.
enum Severity { FINDING_INFO = 0, FINDING_NOTE = 1, FINDING_WARNING = 2, FINDING_ERROR = 3 };

struct Finding {
    std::string file; // as shown to the maker (UTF-8)
    int line;         // 1-based; 0 when the finding has no line
    Severity severity;
    std::string message; // plain English (UTF-8)
    std::string shown;   // the exact text the player would see (UTF-8), or ""
};

typedef std::vector<Finding> Findings;

void finding_add(Findings *findings, const std::string &file, int line, Severity severity,
                 const std::string &message, const std::string &shown = std::string());

const char *finding_severity_name(Severity severity);

// 0 when there is nothing above a note, 1 for warnings only, 2 with an error.

int finding_exit_code(const Findings &findings);

// Drops the info findings.
void finding_drop_info(Findings *findings);
