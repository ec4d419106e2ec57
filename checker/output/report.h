// Printing findings: compiler-style lines for people, JSON lines for tools.
#pragma once
#include "checker/finding.h"

#include <string>

// "file:line: severity: message", and "    player sees: "..."" below it when
// the player would see a text. colour adds terminal colour to the severity.
std::string report_text(const Findings &findings, bool colour);

// One JSON object per finding and line.
std::string report_json(const Findings &findings);

// text as a JSON string literal, quotes included.
std::string report_json_string(const std::string &text);
