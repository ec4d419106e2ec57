// Printing findings: compiler-style lines for people, JSON lines and SARIF
// for tools.
#pragma once
#include "checker/finding.h"

#include <cstdio>
#include <string>

// Where a report goes: a stream, or (file null) a text that grows.
struct ReportOut {
    FILE *file;
    std::string *text;
    void put(const std::string &part) const;
};

// A report written as the findings come, each one out as it is added, so
// that no more than one finding is held however many there are. finish()
// writes what follows the last finding; counts() are what was added.
class ReportWriter : public FindingSink {
  public:
    explicit ReportWriter(const ReportOut &out) : out_(out) {}
    void add(const Finding &finding) override {
        counts_.add(finding.severity);
        write(finding);
    }
    virtual void finish() {}
    const FindingCounts &counts() const { return counts_; }

  protected:
    virtual void write(const Finding &finding) = 0;
    ReportOut out_;

  private:
    FindingCounts counts_;
};

// The text report (report_text), its count line left to the caller.
class TextReport : public ReportWriter {
  public:
    TextReport(const ReportOut &out, bool colour) : ReportWriter(out), colour_(colour) {}

  private:
    void write(const Finding &finding) override;
    bool colour_;
    std::string line_;
    std::string file_, file_shown_; // the last finding's file, and as it is shown
};

// JSON lines (report_json).
class JsonReport : public ReportWriter {
  public:
    using ReportWriter::ReportWriter;

  private:
    void write(const Finding &finding) override;
    std::string line_;
};

// A SARIF log (report_sarif): the run's tool, base folder and invocation
// come before the first result, and finish() closes the results and the log.
class SarifReport : public ReportWriter {
  public:
    SarifReport(const ReportOut &out, const std::string &working_folder,
                const std::string &failure = std::string())
        : ReportWriter(out), working_folder_(working_folder), failure_(failure) {}
    void finish() override;

  private:
    void write(const Finding &finding) override;
    void begin();
    std::string working_folder_, failure_;
    std::string result_;
    std::string file_, location_; // the last finding's file, and its artifactLocation
    bool begun_ = false;
    const char *separator_ = ""; // before the next result
};

// "file:line:column: severity: message [rule]", and "    player sees: "...""
// below it when the player would see a text. A finding about a whole file
// stands at line 1, column 1. colour adds terminal colour to the severity.
// Control characters of the files are shown escaped (\t, \r, \xNN, \u009B).
std::string report_text(const Findings &findings, bool colour);

// The last line of a text report: "no findings", or the count per severity.
std::string report_summary(const Findings &findings);
std::string report_summary(const FindingCounts &counts);

// One JSON object per finding and line, each with the tool's version. A
// finding's fields are keys of its object, after "shown".
std::string report_json(const Findings &findings);

// Fields as the members of a JSON object, without its braces: numbers as
// numbers, texts as strings, lists of texts as arrays of strings.
std::string report_json_fields(const std::vector<FindingField> &fields);

// text as a JSON string literal, quotes included. The result is always valid
// UTF-8: a byte that is not part of well-formed UTF-8 becomes \udcXX with XX
// its value (80-FF), so the original bytes can be recovered (the
// "surrogateescape" convention).
std::string report_json_string(const std::string &text);

// The same, appended to *to.
void report_json_append(const std::string &text, std::string *to);

// One SARIF 2.1.0 log: a run of titlecheck with its rules table and a result
// per finding, each with a region (line 1 for a whole file) whose columns
// count characters and whose fields are its "properties". A relative path is
// relative to working_folder (an absolute path of this machine), which the
// log names as SRCROOT. The run's invocation is successful when failure is
// ""; otherwise failure is the reason, given as an error notification.
std::string report_sarif(const Findings &findings, const std::string &working_folder,
                         const std::string &failure = std::string());

// A path of this machine as a URI reference: a file: URI for an absolute
// path (also C:\ style), else a relative reference; every byte outside the
// unreserved set and "/" percent-encoded.
std::string report_uri(const std::string &path);
