/*
 * Builds text and JSON-lines reports of a whole list of findings as strings at once. report_text
 * writes file, line when above 0, severity (coloured on request) and message, with the player's
 * text indented below; report_json writes one object per finding, using report_json_string to
 * escape each text byte by byte.
 */
#include "checker/output/report.h"

#include <cstdio>

namespace {

// ANSI codes: bold red for errors, bold magenta for warnings, bold cyan for notes, plain bold
// otherwise.
const char *colour_of(Severity severity) {
    switch (severity) {
    case FINDING_ERROR:
        return "\033[1;31m";
    case FINDING_WARNING:
        return "\033[1;35m";
    case FINDING_NOTE:
        return "\033[1;36m";
    default:
        return "\033[1m";
    }
}

// A player's text may span lines; each goes on its own indented line, and an
// empty line stays empty.
std::string indent_lines(const std::string &text) {
    std::string out;
    // After each line feed the next character, unless another line feed, gets six spaces: "a\n\nb"
    // becomes "a\n\n      b".
    bool line_start = false;
    for (char c : text) {
        if (line_start && c != '\n')
            out += "      ";
        out += c;
        line_start = c == '\n';
    }
    return out;
}

} // namespace

std::string report_text(const Findings &findings, bool colour) {
    std::string out;
    for (const Finding &f : findings) {
        out += f.file;
        if (f.line > 0)
            out += ":" + std::to_string(f.line);
        out += ": ";
        if (colour)
            out += colour_of(f.severity);
        out += finding_severity_name(f.severity);
        // Resets the terminal colour so the message stays uncoloured.
        if (colour)
            out += "\033[0m";
        out += ": " + f.message + "\n";
        if (!f.shown.empty())
            out += "    player sees: \"" + indent_lines(f.shown) + "\"\n";
    }
    return out;
}

std::string report_json_string(const std::string &text) {
    std::string out = "\"";
    // Bytes 0x80 and above are copied as they are, without UTF-8 checking.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string report_json(const Findings &findings) {
    std::string out;
    for (const Finding &f : findings) {
        out += "{\"file\":" + report_json_string(f.file);
        // A line of 0 or less is written as null.
        out += ",\"line\":" + (f.line > 0 ? std::to_string(f.line) : std::string("null"));
        out += ",\"severity\":\"" + std::string(finding_severity_name(f.severity)) + "\"";
        out += ",\"message\":" + report_json_string(f.message);
        out +=
            ",\"shown\":" + (f.shown.empty() ? std::string("null") : report_json_string(f.shown));
        out += "}\n";
    }
    return out;
}
