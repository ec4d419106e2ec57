// lexmend.dat as bytes: what the line reader does with a line that is not
// plain text (NUL and Ctrl-Z, lines longer than a piece, bytes that are not
// Shift-JIS).
#pragma once
#include "checker/finding.h"

#include <cstdint>
#include <string>
#include <vector>

struct ScriptByteFinding {
    int line;
    int column; // 1-based, in characters; or 0
    Rule rule;
    std::string message; // UTF-8
    std::string shown;   // Shift-JIS, or ""
};

// line_feeds: script_line_feeds of the same bytes.
std::vector<ScriptByteFinding> script_byte_findings(const std::vector<uint8_t> &bytes,
                                                    const std::vector<size_t> &line_feeds);

// Offsets of the line feeds in the file, in order.
std::vector<size_t> script_line_feeds(const std::vector<uint8_t> &bytes);

// The 1-based line of the text the reader has just read, given the file
// position after it.
int script_line_at(const std::vector<size_t> &line_feeds, long offset);
