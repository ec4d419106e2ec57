// A finding: what titlecheck tells a maker about one thing in the folder.
#pragma once
#include "checker/rules.h"
#include "checker/severity.h"

#include <cstdint>
#include <string>
#include <vector>

// A number or a text of a finding that a tool can sort or filter by, carried
// beside the message in JSON and in SARIF's properties.
struct FindingField {
    enum Kind { NUMBER, TEXT, TEXTS };
    std::string name; // camelCase, e.g. "regionBase"
    Kind kind;
    uint64_t number;                // NUMBER
    std::string text;               // TEXT (UTF-8)
    std::vector<std::string> texts; // TEXTS (UTF-8)
};

struct Finding {
    Rule rule;
    std::string file; // as shown to the maker (UTF-8)
    int line;         // 1-based; 0 when the finding is about the whole file
    // 1-based, in characters as an editor shows them (checker/text/column.h), not
    // bytes; 0 when the line has none of its own
    int column;
    Severity severity;                // the rule's
    std::string message;              // plain English (UTF-8)
    std::string shown;                // the exact text the player would see (UTF-8), or ""
    std::vector<FindingField> fields; // in the order given
};

typedef std::vector<Finding> Findings;

void finding_add(Findings *findings, Rule rule, const std::string &file, int line,
                 const std::string &message, const std::string &shown = std::string());

// The same, with the column of the byte at fault.
void finding_add_at(Findings *findings, Rule rule, const std::string &file, int line, int column,
                    const std::string &message, const std::string &shown = std::string());

// Fields added to a finding, or to fields that become a finding's.
void finding_number(std::vector<FindingField> *fields, const char *name, uint64_t number);
void finding_text(std::vector<FindingField> *fields, const char *name, const std::string &text);
void finding_texts(std::vector<FindingField> *fields, const char *name,
                   const std::vector<std::string> &texts);
inline void finding_number(Finding *finding, const char *name, uint64_t number) {
    finding_number(&finding->fields, name, number);
}
inline void finding_text(Finding *finding, const char *name, const std::string &text) {
    finding_text(&finding->fields, name, text);
}
inline void finding_texts(Finding *finding, const char *name,
                          const std::vector<std::string> &texts) {
    finding_texts(&finding->fields, name, texts);
}

const char *finding_severity_name(Severity severity);

// 0 when there is nothing above a note, 1 for warnings only, 2 with an error.
int finding_exit_code(const Findings &findings);

// Drops the info findings.
void finding_drop_info(Findings *findings);

// Drops the findings of the rules marked in ignored (indexed by Rule).
void finding_drop_rules(Findings *findings, const std::vector<bool> &ignored);
