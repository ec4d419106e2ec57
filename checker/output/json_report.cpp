/*
 * Writes findings as JSON lines. report_json_append escapes a byte string into a JSON string
 * literal, report_json_fields turns a finding's extra fields into object members, and
 * JsonReport::write builds one object per finding in a buffer it reuses, then hands it to its
 * ReportOut. report_json runs the same writer into a string.
 */
#include "checker/output/report.h"
#include "checker/text/utf8.h"
#include "checker/version.h"

#include <cstdio>

void report_json_append(const std::string &text, std::string *to) {
    std::string &out = *to;
    out += '"';
    // Runs of bytes that need no escape are not copied one by one but appended in bulk from plain
    // once an escape or the end is reached.
    size_t plain = 0; // where the bytes still to copy as they are start
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') { // ASCII that stays as it is
            ++i;
            continue;
        }
        uint32_t code = 0;
        // By the branches below, n of 0 is taken as a byte outside well-formed UTF-8.
        const size_t n = utf8_sequence(text, i, &code);
        char escaped[8] = "";
        if (n == 0)
            snprintf(escaped, sizeof escaped, "\\udc%02x", c);
        else if (c == '"')
            snprintf(escaped, sizeof escaped, "\\\"");
        else if (c == '\\')
            snprintf(escaped, sizeof escaped, "\\\\");
        else if (c == '\n')
            snprintf(escaped, sizeof escaped, "\\n");
        else if (c == '\r')
            snprintf(escaped, sizeof escaped, "\\r");
        else if (c == '\t')
            snprintf(escaped, sizeof escaped, "\\t");
        else if (c < 0x20)
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
        // A well-formed sequence such as C3 A9 is stepped over whole without escape, so its bytes
        // stay in the plain run.
        const size_t step = n ? n : 1;
        if (escaped[0]) {
            // Bytes from plain up to i go out before the escape, and copying resumes after this
            // sequence.
            out.append(text, plain, i - plain);
            out += escaped;
            plain = i + step;
        }
        i += step;
    }
    out.append(text, plain, std::string::npos);
    out += '"';
}

std::string report_json_string(const std::string &text) {
    std::string out;
    // Two more for the quotes; escapes may still make it grow.
    out.reserve(text.size() + 2);
    report_json_append(text, &out);
    return out;
}

std::string report_json_fields(const std::vector<FindingField> &fields) {
    std::string out;
    for (const FindingField &field : fields) {
        if (!out.empty())
            out += ',';
        out += report_json_string(field.name) + ':';
        switch (field.kind) {
        case FindingField::NUMBER:
            out += std::to_string(field.number);
            break;
        case FindingField::TEXT:
            out += report_json_string(field.text);
            break;
        case FindingField::TEXTS:
            out += '[';
            for (size_t i = 0; i < field.texts.size(); ++i)
                out += (i ? "," : "") + report_json_string(field.texts[i]);
            out += ']';
            break;
        }
    }
    return out;
}

void JsonReport::write(const Finding &f) {
    std::string &out = line_; // its room kept from finding to finding
    out = "{\"file\":";
    report_json_append(f.file, &out);
    out += ",\"line\":" + std::to_string(f.line > 0 ? f.line : 1);
    out += ",\"column\":" + std::to_string(f.column > 0 ? f.column : 1);
    out += ",\"severity\":\"";
    out += finding_severity_name(f.severity);
    out += "\",\"rule\":\"";
    out += rule_info(f.rule).id;
    out += "\",\"message\":";
    report_json_append(f.message, &out);
    out += ",\"shown\":";
    if (f.shown.empty())
        out += "null";
    else
        report_json_append(f.shown, &out);
    // The object already has members, so the fields follow "shown" after a comma.
    if (!f.fields.empty())
        out += "," + report_json_fields(f.fields);
    out += ",\"version\":\"";
    out += kTitlecheckVersion;
    out += "\"}\n";
    out_.put(out);
}

std::string report_json(const Findings &findings) {
    std::string out;
    // A null file makes the writer append to out.
    JsonReport report(ReportOut{nullptr, &out});
    for (const Finding &f : findings)
        report.add(f);
    report.finish();
    return out;
}
