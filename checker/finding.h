// A finding: what titlecheck tells a maker about one thing in the folder.
#pragma once
#include "checker/rules.h"
#include "checker/severity.h"

#include <cstddef>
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

// Where a check puts its findings, one by one as it makes them: a report
// that writes each as it comes, or a list.
class FindingSink {
  public:
    virtual ~FindingSink() = default;
    virtual void add(const Finding &finding) = 0;
    // False when findings of the rule are dropped unseen, so that a check
    // may leave out work done only for them.
    virtual bool wants(Rule) const { return true; }
};

// Keeps every finding in a list.
class FindingList : public FindingSink {
  public:
    explicit FindingList(Findings *findings) : findings_(findings) {}
    void add(const Finding &finding) override { findings_->push_back(finding); }

  private:
    Findings *findings_;
};

// How many findings there are of each severity: all that the last line of a
// report and the exit code need.
struct FindingCounts {
    size_t of[FINDING_ERROR + 1] = {}; // indexed by Severity
    void add(Severity severity) { ++of[severity]; }
    size_t total() const;
};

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
int finding_exit_code(const FindingCounts &counts);
FindingCounts finding_counts(const Findings &findings);

// Drops the info findings.
void finding_drop_info(Findings *findings);

// Drops the findings of the rules marked in ignored (indexed by Rule).
void finding_drop_rules(Findings *findings, const std::vector<bool> &ignored);
