// A finding's fields in JSON and in SARIF's properties, and the SARIF run's
// invocation: successful, or failed with its reason.
#include "checker/output/report.h"
#include "checker/version.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One finding with a field of every kind, texts that need escaping among them.
Findings with_fields() {
    Findings findings;
    finding_add(&findings, RULE_LIVE_OVERWRITE, "lexmend.dat", 3, "runs over");
    // Every field below goes to this first finding. The second finding added after it has none, so
    // the output shows a finding both with fields and without.
    Finding *f = &findings.back();
    finding_number(f, "address", 0x7ffe12345678ull);
    finding_number(f, "room", 0);
    finding_text(f, "textAfter", "Continue \"the\" story\\\xff");
    finding_texts(f, "nextTextsAfter", {"\xe3\x81\x8a", ""});
    finding_texts(f, "none", {});
    finding_add(&findings, RULE_LIVE_SUMMARY, "lexmend.dat", 0, "plain");
    return findings;
}

const char kFields[] = "\"address\":140729203840632,\"room\":0,"
                       "\"textAfter\":\"Continue \\\"the\\\" story\\\\\\udcff\","
                       "\"nextTextsAfter\":[\"\xe3\x81\x8a\",\"\"],\"none\":[]";

} // namespace

TEST(ReportFields, JsonKeysBesideTheMessage) {
    const std::string json = report_json(with_fields());
    // Every JSON finding ends with the tool's version and a newline, so each finding is one line.
    const std::string version = std::string(",\"version\":\"") + kTitlecheckVersion + "\"}\n";
    EXPECT_EQ(json, "{\"file\":\"lexmend.dat\",\"line\":3,\"column\":1,\"severity\":\"error\","
                    "\"rule\":\"live-overwrite\",\"message\":\"runs over\",\"shown\":null," +
                        std::string(kFields) + version +
                        "{\"file\":\"lexmend.dat\",\"line\":1,\"column\":1,\"severity\":\"note\","
                        "\"rule\":\"live-summary\",\"message\":\"plain\",\"shown\":null" +
                        version);
}

TEST(ReportFields, SarifPropertiesOnlyWhereThereAreFields) {
    const std::string sarif = report_sarif(with_fields(), "/work");
    const std::string properties = ",\"properties\":{" + std::string(kFields) + "}}";
    // The properties object must follow directly on the closing of the first finding's location.
    EXPECT_NE(sarif.find("\"region\":{\"startLine\":3}}}]" + properties), std::string::npos)
        << sarif;
    // find and rfind agree only when "properties" occurs once, so the second finding, which has no
    // fields, must get no properties object.
    EXPECT_EQ(sarif.find("\"properties\""), sarif.rfind("\"properties\"")) << sarif;
}

TEST(ReportFields, SarifInvocationSaysWhetherTheRunFinished) {
    EXPECT_NE(report_sarif(Findings(), "/work")
                  .find(",\"invocations\":[{\"executionSuccessful\":true}],"),
              std::string::npos);
    // The reason's quotes are escaped inside the notification's message text.
    EXPECT_NE(report_sarif(Findings(), "/work", "no game is running (\"Veltane.exe\")")
                  .find(",\"invocations\":[{\"executionSuccessful\":false,"
                        "\"toolExecutionNotifications\":[{\"level\":\"error\",\"message\":{"
                        "\"text\":\"no game is running (\\\"Veltane.exe\\\")\"}}]}],"),
              std::string::npos);
}

// Whether the shape check passes a log.
bool has_its_shape(const std::string &sarif) {
    // The log goes to a per-process file under /tmp, which python3 hands to sarif_shape.py. The
    // check passes only on exit status 0, and the file is removed after the run.
    const std::string log = "/tmp/titlecheck-fields-" + std::to_string(getpid()) + ".sarif";
    FILE *file = fopen(log.c_str(), "wb");
    if (!file)
        return false;
    fwrite(sarif.data(), 1, sarif.size(), file);
    fclose(file);
    const std::string shape = std::string("python3 '") + TITLECHECK_SOURCE + "/sarif_shape.py' '" +
                              log + "' 2 >/dev/null";
    const bool passed = system(shape.c_str()) == 0;
    remove(log.c_str());
    return passed;
}

// Both forms pass the shape check; a failure without its reason, or a
// property that is neither number nor text, does not.
TEST(ReportFields, SarifWithFieldsAndAFailureHasItsShape) {
    const std::string failed = report_sarif(with_fields(), "/work", "the game has ended");
    EXPECT_TRUE(has_its_shape(report_sarif(with_fields(), "/work")));
    EXPECT_TRUE(has_its_shape(failed));

    std::string no_reason = failed;
    const size_t notes = no_reason.find(",\"toolExecutionNotifications\"");
    // The erased span runs from the comma before toolExecutionNotifications to the first "}]" of
    // "}]}]", which closes the notification and its array. That leaves executionSuccessful false
    // with no reason, and the check on the next line confirms it.
    no_reason.erase(notes, no_reason.find("}]}]", notes) + 2 - notes);
    EXPECT_TRUE(no_reason.find("\"executionSuccessful\":false}]") != std::string::npos)
        << no_reason;
    EXPECT_FALSE(has_its_shape(no_reason));

    std::string negative = failed;
    // 8 is the length of "room":0. Swapping in -1 gives the room field a negative value, and the
    // shape check is expected to reject that.
    negative.replace(negative.find("\"room\":0"), 8, "\"room\":-1");
    EXPECT_FALSE(has_its_shape(negative));
}
