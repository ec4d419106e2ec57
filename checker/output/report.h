// Printing findings: compiler-style lines for people, JSON lines and SARIF
// for tools.
#pragma once
#include "checker/finding.h"

#include <string>

// "file:line:column: severity: message [rule]", and "    player sees: "...""
// below it when the player would see a text. A finding about a whole file
// stands at line 1, column 1. colour adds terminal colour to the severity.
// Control characters of the files are shown escaped (\t, \r, \xNN, \u009B).
std::string report_text(const Findings &findings, bool colour);

// The last line of a text report: "no findings", or the count per severity.
std::string report_summary(const Findings &findings);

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
