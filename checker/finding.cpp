/*
 * Builds findings and the sortable fields beside them, counts them by severity, turns those counts
 * into the exit code, and filters finding lists. Each finding takes its severity from its rule's
 * info when it is added. So counts, the exit code and finding_drop_info all follow the rule table
 * rather than the caller. Fields are appended after the finding is made, in the order of the
 * calls.
 */
#include "checker/finding.h"

#include <algorithm>

void finding_add(Findings *findings, Rule rule, const std::string &file, int line,
                 const std::string &message, const std::string &shown) {
    // Column 0: the finding points at the line as a whole, not at a byte in it.
    finding_add_at(findings, rule, file, line, 0, message, shown);
}

void finding_add_at(Findings *findings, Rule rule, const std::string &file, int line, int column,
                    const std::string &message, const std::string &shown) {
    // Fields start empty; finding_number, finding_text and finding_texts append to them
    // afterwards.
    findings->push_back(
        Finding{rule, file, line, column, rule_info(rule).severity, message, shown, {}});
}

void finding_number(std::vector<FindingField> *fields, const char *name, uint64_t number) {
    fields->push_back(FindingField{name, FindingField::NUMBER, number, {}, {}});
}

void finding_text(std::vector<FindingField> *fields, const char *name, const std::string &text) {
    fields->push_back(FindingField{name, FindingField::TEXT, 0, text, {}});
}

void finding_texts(std::vector<FindingField> *fields, const char *name,
                   const std::vector<std::string> &texts) {
    fields->push_back(FindingField{name, FindingField::TEXTS, 0, {}, texts});
}

const char *finding_severity_name(Severity severity) {
    switch (severity) {
    case FINDING_ERROR:
        return "error";
    case FINDING_WARNING:
        return "warning";
    case FINDING_NOTE:
        return "note";
    // Any value not named above, FINDING_INFO included, is shown as info.
    default:
        return "info";
    }
}

size_t FindingCounts::total() const {
    return of[FINDING_INFO] + of[FINDING_NOTE] + of[FINDING_WARNING] + of[FINDING_ERROR];
}

FindingCounts finding_counts(const Findings &findings) {
    FindingCounts counts;
    for (const Finding &f : findings)
        counts.add(f.severity);
    return counts;
}

// An error outweighs any number of warnings: one error and ten warnings give 2, while notes and
// info alone give 0.
int finding_exit_code(const FindingCounts &counts) {
    if (counts.of[FINDING_ERROR])
        return 2;
    return counts.of[FINDING_WARNING] ? 1 : 0;
}

int finding_exit_code(const Findings &findings) {
    return finding_exit_code(finding_counts(findings));
}

void finding_drop_info(Findings *findings) {
    // remove_if then erase keeps the remaining findings in their original order.
    findings->erase(std::remove_if(findings->begin(), findings->end(),
                                   [](const Finding &f) { return f.severity == FINDING_INFO; }),
                    findings->end());
}

void finding_drop_rules(Findings *findings, const std::vector<bool> &ignored) {
    findings->erase(std::remove_if(findings->begin(), findings->end(),
                                   [&ignored](const Finding &f) {
                                       // A rule past the end of a shorter ignored vector is kept
                                       // rather than read out of range.
                                       return static_cast<size_t>(f.rule) < ignored.size() &&
                                              ignored[f.rule];
                                   }),
                    findings->end());
}
