// titlecheck: checks a title's install folder before it ships.
#include "checker/command_line.h"
#include "checker/host/host.h"
#include "checker/live/live.h"
#include "checker/output/report.h"
#include "checker/titlecheck.h"
#include "checker/version.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char kCannotRead[] = "cannot read the folder ";
const char kNotAFile[] = "the script given with --script is not a file: ";

int usage_error(const std::string &what) {
    fprintf(stderr, "titlecheck: %s\n%s", what.c_str(), kCommandLineUsage);
    return 3;
}

int run(const CommandLine &c) {
    if (c.help) {
        fputs(kCommandLineUsage, stdout);
        return 0;
    }
    if (c.version) {
        printf("titlecheck %s\n", kTitlecheckVersion);
        return 0;
    }
    if (!c.error.empty())
        return usage_error(c.error);
    // Without a game's memory to hold it against, --live has nothing to do
    // without its script; the folder check reports it as a finding and goes on.
    if (c.live && !c.check.script.empty() && host_probe(c.check.script) != HOST_FILE)
        return usage_error(kNotAFile + c.check.script);

    if (!c.finds.empty() || c.texts || !c.draft.empty())
        return live_list(LiveListOptions{LiveOptions{c.pid, c.check.folder, c.check.script}, c.argc,
                                         c.finds, c.elements, c.texts, c.ascii, c.draft, c.force,
                                         c.format != FORMAT_TEXT});

    Findings findings;
    std::string error;
    if (c.live) {
        if (!live_check(LiveOptions{c.pid, c.check.folder, c.check.script}, &findings, &error)) {
            fprintf(stderr, "titlecheck: %s\n", error.c_str());
            return 3;
        }
    } else if (!titlecheck_run(c.check, &findings)) {
        fprintf(stderr, "titlecheck: %s%s\n", kCannotRead, c.check.folder.c_str());
        return 3;
    }
    if (!c.verbose)
        finding_drop_info(&findings);
    finding_drop_rules(&findings, c.ignored);
    const std::string summary = report_summary(findings) + "\n";
    switch (c.format) {
    case FORMAT_JSON:
        fputs(report_json(findings).c_str(), stdout);
        fputs(summary.c_str(), stderr);
        break;
    case FORMAT_SARIF:
        fputs(report_sarif(findings, host_working_folder()).c_str(), stdout);
        fputs(summary.c_str(), stderr);
        break;
    default:
        fputs((report_text(findings, command_line_colour(c, getenv("NO_COLOR"), getenv("TERM"),
                                                         host_is_terminal(stdout))) +
               summary)
                  .c_str(),
              stdout);
    }
    return finding_exit_code(findings);
}

} // namespace

int main(int argc, char **argv) {
    host_prepare_output(stdout);
    host_prepare_output(stderr);
    const int code = run(command_line_parse(argc, argv));
    fflush(stdout);
    host_hold_console();
    return code;
}
