#include "checker/output/report.h"
#include "checker/version.h"

#include <cctype>
#include <cstdio>

namespace {

const char kSchema[] = "https://json.schemastore.org/sarif-2.1.0.json";
const char kToolName[] = "titlecheck";
const char kPlayerSees[] = "\nPlayer sees: \"";

// SARIF has no "info": such a finding is a result of level "none".
const char *sarif_level(Severity severity) {
    return severity == FINDING_INFO ? "none" : finding_severity_name(severity);
}

std::string rules_table() {
    std::string out;
    for (int i = 0; i < RULE_COUNT; ++i) {
        const RuleInfo &r = rule_info(static_cast<Rule>(i));
        if (i)
            out += ",";
        out += "{\"id\":\"" + std::string(r.id) +
               "\",\"shortDescription\":{\"text\":" + report_json_string(r.summary) +
               "},\"defaultConfiguration\":{\"level\":\"" + sarif_level(r.severity) + "\"}}";
    }
    return out;
}

std::string result(const Finding &f) {
    std::string text = f.message;
    if (!f.shown.empty())
        text += kPlayerSees + f.shown + "\"";
    std::string out = "{\"ruleId\":\"" + std::string(rule_info(f.rule).id) +
                      "\",\"ruleIndex\":" + std::to_string(f.rule) + ",\"level\":\"" +
                      sarif_level(f.severity) +
                      "\",\"message\":{\"text\":" + report_json_string(text) + "}";
    out += ",\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":" +
           report_json_string(report_uri(f.file)) + "}";
    if (f.line > 0) {
        out += ",\"region\":{\"startLine\":" + std::to_string(f.line);
        if (f.column > 0)
            out += ",\"startColumn\":" + std::to_string(f.column);
        out += "}";
    }
    return out + "}}]}";
}

bool is_unreserved(unsigned char c) {
    return isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string report_uri(const std::string &path) {
    std::string p = path;
    for (char &c : p)
        if (c == '\\')
            c = '/';
    std::string out;
    if (p.size() >= 3 && isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && p[2] == '/') {
        out = "file:///" + p.substr(0, 2);
        p = p.substr(2);
    } else if (!p.empty() && p[0] == '/') {
        out = "file://";
    }
    for (unsigned char c : p) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string report_sarif(const Findings &findings) {
    std::string out = "{\"$schema\":\"" + std::string(kSchema) +
                      "\",\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":{\"name\":\"" +
                      kToolName + "\",\"version\":\"" + kTitlecheckVersion + "\",\"rules\":[" +
                      rules_table() + "]}},\"results\":[";
    for (size_t i = 0; i < findings.size(); ++i)
        out += (i ? "," : "") + result(findings[i]);
    return out + "]}]}\n";
}
