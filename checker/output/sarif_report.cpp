#include "checker/output/report.h"
#include "checker/version.h"

#include <cctype>
#include <cstdio>

namespace {

const char kSchema[] = "https://json.schemastore.org/sarif-2.1.0.json";
const char kToolName[] = "titlecheck";
const char kPlayerSees[] = "\nPlayer sees: \"";
// Relative paths are resolved against the folder titlecheck ran in; front
// ends take SRCROOT for the root of the checkout being scanned.
const char kBaseId[] = "SRCROOT";
// Columns count characters as an editor shows them (see Finding::column).
const char kColumnKind[] = "unicodeCodePoints";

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

bool is_absolute_uri(const std::string &uri) {
    return uri.compare(0, 5, "file:") == 0;
}

// The artifactLocation of a file, the same for each of its findings.
std::string location(const std::string &file) {
    const std::string uri = report_uri(file);
    std::string out = "{\"uri\":" + report_json_string(uri);
    if (!is_absolute_uri(uri))
        out += ",\"uriBaseId\":\"" + std::string(kBaseId) + "\"";
    return out + "}";
}

// A result appended to out; location: location(f.file).
void result(const Finding &f, const std::string &location, std::string *to) {
    std::string &out = *to;
    out += "{\"ruleId\":\"";
    out += rule_info(f.rule).id;
    out += "\",\"ruleIndex\":" + std::to_string(f.rule) + ",\"level\":\"";
    out += sarif_level(f.severity);
    out += "\",\"message\":{\"text\":";
    if (f.shown.empty())
        report_json_append(f.message, &out);
    else
        report_json_append(f.message + kPlayerSees + f.shown + "\"", &out);
    out += "},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":" + location;
    // A finding about a whole file stands at its first line, as in the text.
    out += ",\"region\":{\"startLine\":" + std::to_string(f.line > 0 ? f.line : 1);
    if (f.column > 0)
        out += ",\"startColumn\":" + std::to_string(f.column);
    out += "}}}]";
    if (!f.fields.empty())
        out += ",\"properties\":{" + report_json_fields(f.fields) + "}";
    out += "}";
}

bool is_unreserved(unsigned char c) {
    return isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

// A front end shows a run that could not finish by its invocation.
std::string invocation(const std::string &failure) {
    if (failure.empty())
        return "{\"executionSuccessful\":true}";
    return "{\"executionSuccessful\":false,\"toolExecutionNotifications\":[{\"level\":\"error\","
           "\"message\":{\"text\":" +
           report_json_string(failure) + "}}]}";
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
    } else if (p.size() > 2 && p[0] == '/' && p[1] == '/' && p[2] != '/') {
        // \\server\share: the server is the URI's authority.
        out = "file:";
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

void SarifReport::begin() {
    std::string out = "{\"$schema\":\"" + std::string(kSchema) +
                      "\",\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":{\"name\":\"" +
                      kToolName + "\",\"version\":\"" + kTitlecheckVersion +
                      "\",\"informationUri\":" + report_json_string(kTitlecheckInformationUri) +
                      ",\"rules\":[" + rules_table() + "]}}";
    std::string base = report_uri(working_folder_);
    if (base.empty() || base.back() != '/')
        base += '/';
    if (is_absolute_uri(base))
        out += ",\"originalUriBaseIds\":{\"" + std::string(kBaseId) +
               "\":{\"uri\":" + report_json_string(base) + "}}";
    out += ",\"invocations\":[" + invocation(failure_) + "]";
    out += ",\"columnKind\":\"" + std::string(kColumnKind) + "\",\"results\":[";
    out_.put(out);
    begun_ = true;
}

void SarifReport::write(const Finding &f) {
    if (!begun_)
        begin();
    if (f.file != file_ || location_.empty()) {
        file_ = f.file;
        location_ = location(f.file);
    }
    result_ = separator_; // its room kept from finding to finding
    result(f, location_, &result_);
    out_.put(result_);
    separator_ = ",";
}

void SarifReport::finish() {
    if (!begun_)
        begin();
    out_.put("]}]}\n");
}

std::string report_sarif(const Findings &findings, const std::string &working_folder,
                         const std::string &failure) {
    std::string out;
    SarifReport report(ReportOut{nullptr, &out}, working_folder, failure);
    for (const Finding &f : findings)
        report.add(f);
    report.finish();
    return out;
}
