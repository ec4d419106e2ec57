#include "checker/finding.h"

#include <algorithm>

void finding_add(Findings *findings, const std::string &file, int line, Severity severity,
                 const std::string &message, const std::string &shown) {
    findings->push_back(Finding{file, line, severity, message, shown});
}

const char *finding_severity_name(Severity severity) {
    switch (severity) {
    case FINDING_ERROR:
        return "error";
    case FINDING_WARNING:
        return "warning";
    case FINDING_NOTE:
        return "note";
    default:
        return "info";
    }
}

int finding_exit_code(const Findings &findings) {
    int code = 0;
    for (const Finding &f : findings) {
        if (f.severity == FINDING_ERROR)
            return 2;
        if (f.severity == FINDING_WARNING)
            code = 1;
    }
    return code;
}

void finding_drop_info(Findings *findings) {
    findings->erase(std::remove_if(findings->begin(), findings->end(),
                                   [](const Finding &f) { return f.severity == FINDING_INFO; }),
                    findings->end());
}
