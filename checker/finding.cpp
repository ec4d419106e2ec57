#include "checker/finding.h"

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
    default:
        return "note";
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
