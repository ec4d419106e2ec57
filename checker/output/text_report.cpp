#include "checker/output/report.h"
#include "checker/text/plural.h"
#include "checker/text/utf8.h"

#include <cstdio>

namespace {

const char kPlayerSees[] = "    player sees: \"";
const char kIndent[] = "      ";
const char kNoFindings[] = "no findings";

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

// Bytes from the files reach the terminal only as text: control characters
// (C0, DEL and the C1 range) are written as escapes; keep_newlines leaves
// line feeds to the caller.
void escape_controls(const std::string &text, bool keep_newlines, std::string *to) {
    std::string &out = *to;
    size_t plain = 0; // where the bytes still to copy as they are start
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) { // printable ASCII, most of any text
            ++i;
            continue;
        }
        uint32_t code = 0;
        const size_t n = utf8_sequence(text, i, &code);
        char escaped[16] = "";
        if (n == 1 && c == '\n' && keep_newlines)
            escaped[0] = '\0';
        else if (n == 1 && c == '\t')
            snprintf(escaped, sizeof escaped, "\\t");
        else if (n == 1 && c == '\r')
            snprintf(escaped, sizeof escaped, "\\r");
        else if (n == 1 && (c < 0x20 || c == 0x7F))
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
        else if (n == 2 && code >= 0x80 && code <= 0x9F)
            snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(code));
        const size_t step = n ? n : 1;
        if (escaped[0]) {
            out.append(text, plain, i - plain);
            out += escaped;
            plain = i + step;
        }
        i += step;
    }
    out.append(text, plain, std::string::npos);
}

std::string escape_controls(const std::string &text, bool keep_newlines) {
    std::string out;
    escape_controls(text, keep_newlines, &out);
    return out;
}

// A player's text may span lines; each goes on its own indented line, an
// empty one too, so that no line of the text looks like the finding's end.
std::string indent_lines(const std::string &text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += kIndent;
    }
    return out;
}

} // namespace

void ReportOut::put(const std::string &part) const {
    if (file)
        fwrite(part.data(), 1, part.size(), file);
    else
        text->append(part);
}

void TextReport::write(const Finding &f) {
    if (f.file != file_ || file_shown_.empty()) {
        file_ = f.file;
        file_shown_ = escape_controls(f.file, false);
    }
    std::string &out = line_; // its room kept from finding to finding
    out = file_shown_;
    out += ":" + std::to_string(f.line > 0 ? f.line : 1) + ":" +
           std::to_string(f.column > 0 ? f.column : 1) + ": ";
    if (colour_)
        out += colour_of(f.severity);
    out += finding_severity_name(f.severity);
    if (colour_)
        out += "\033[0m";
    out += ": ";
    escape_controls(f.message, false, &out);
    out += " [";
    out += rule_info(f.rule).id;
    out += "]\n";
    if (!f.shown.empty())
        out += kPlayerSees + indent_lines(escape_controls(f.shown, true)) + "\"\n";
    out_.put(out);
}

std::string report_text(const Findings &findings, bool colour) {
    std::string out;
    TextReport report(ReportOut{nullptr, &out}, colour);
    for (const Finding &f : findings)
        report.add(f);
    report.finish();
    return out;
}

std::string report_summary(const FindingCounts &counts) {
    const size_t total = counts.total();
    if (!total)
        return kNoFindings;
    std::string out = text_plural(total, "finding", "findings") + ":";
    const char *const names[][2] = {
        {"info", "info"}, {"note", "notes"}, {"warning", "warnings"}, {"error", "errors"}};
    const char *separator = " ";
    for (int s = FINDING_ERROR; s >= FINDING_INFO; --s) {
        if (!counts.of[s])
            continue;
        out += separator + text_plural(counts.of[s], names[s][0], names[s][1]);
        separator = ", ";
    }
    return out;
}

std::string report_summary(const Findings &findings) {
    return report_summary(finding_counts(findings));
}
