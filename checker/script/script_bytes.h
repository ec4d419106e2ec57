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

// A line as the reader sees it, up to the first Ctrl-Z: its 1-based number,
// its text without the line feed and a CR right before one, and whether a
// line feed ended it.
struct ScriptLine {
    int number;
    std::string text;
    bool ended;
};

// Calls visit(const ScriptLine &) for each line before the first Ctrl-Z;
// returns the offset of that Ctrl-Z, or the file's size.
template <typename Visit> size_t script_each_line(const std::vector<uint8_t> &bytes, Visit visit) {
    size_t stop = 0;
    while (stop < bytes.size() && bytes[stop] != 0x1A)
        ++stop;
    ScriptLine line{0, std::string(), false};
    for (size_t at = 0; at < stop;) {
        size_t end = at;
        while (end < stop && bytes[end] != '\n')
            ++end;
        ++line.number;
        line.ended = end < stop;
        // The reader drops a CR right before the LF.
        size_t text_end = end;
        if (line.ended && text_end > at && bytes[text_end - 1] == '\r')
            --text_end;
        line.text.assign(bytes.begin() + at, bytes.begin() + text_end);
        at = end + 1;
        visit(static_cast<const ScriptLine &>(line));
    }
    return stop;
}

// line_feeds: script_line_feeds of the same bytes.
std::vector<ScriptByteFinding> script_byte_findings(const std::vector<uint8_t> &bytes,
                                                    const std::vector<size_t> &line_feeds);

// Offsets of the line feeds in the file, in order.
std::vector<size_t> script_line_feeds(const std::vector<uint8_t> &bytes);

// The 1-based line of the text the reader has just read, given the file
// position after it.
int script_line_at(const std::vector<size_t> &line_feeds, long offset);
