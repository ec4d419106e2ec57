#include "checker/output/report.h"
#include "checker/text/utf8.h"
#include "checker/version.h"

#include <cstdio>

std::string report_json_string(const std::string &text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const size_t n = utf8_sequence(text, i, &code);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char escaped[8];
        if (n == 0) {
            snprintf(escaped, sizeof escaped, "\\udc%02x", c);
            out += escaped;
            ++i;
            continue;
        }
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    return out + "\"";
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

std::string report_json(const Findings &findings) {
    std::string out;
    for (const Finding &f : findings) {
        out += "{\"file\":" + report_json_string(f.file);
        out += ",\"line\":" + std::to_string(f.line > 0 ? f.line : 1);
        out += ",\"column\":" + std::to_string(f.column > 0 ? f.column : 1);
        out += ",\"severity\":\"" + std::string(finding_severity_name(f.severity)) + "\"";
        out += ",\"rule\":\"" + std::string(rule_info(f.rule).id) + "\"";
        out += ",\"message\":" + report_json_string(f.message);
        out +=
            ",\"shown\":" + (f.shown.empty() ? std::string("null") : report_json_string(f.shown));
        if (!f.fields.empty())
            out += "," + report_json_fields(f.fields);
        out += ",\"version\":\"" + std::string(kTitlecheckVersion) + "\"}\n";
    }
    return out;
}
