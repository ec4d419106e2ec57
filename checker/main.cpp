// titlecheck: checks a title's install folder before it ships.
#include "checker/command_line.h"
#include "checker/host/host.h"
#include "checker/live/live.h"
#include "checker/out_of_memory.h"
#include "checker/output/report.h"
#include "checker/titlecheck.h"
#include "checker/version.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

const char kCannotRead[] = "cannot read the folder ";
const char kNotAFile[] = "the script given with --script is not a file: ";
int usage_error(const std::string &what) {
    fprintf(stderr, "titlecheck: %s\n%s", what.c_str(), kCommandLineUsage);
    return 3;
}

// Whether the command line asks to see findings of the rule.
bool wanted(const CommandLine &c, Rule rule) {
    return !c.ignored[rule] && (c.verbose || rule_info(rule).severity != FINDING_INFO);
}

// The findings that the command line asks to see.
Findings shown(const CommandLine &c, Findings findings) {
    if (!c.verbose)
        finding_drop_info(&findings);
    finding_drop_rules(&findings, c.ignored);
    return findings;
}

// The same, as the findings come, handed on to a report.
class Shown : public FindingSink {
  public:
    Shown(const CommandLine &c, FindingSink *report) : c_(c), report_(report) {}
    void add(const Finding &f) override {
        if (!c_.ignored[f.rule] && (c_.verbose || f.severity != FINDING_INFO))
            report_->add(f);
    }
    bool wants(Rule rule) const override { return wanted(c_, rule); }

  private:
    const CommandLine &c_;
    FindingSink *report_;
};

// A report in the chosen format to out. A SARIF log names failure, when not
// "", as the reason its run could not finish.
std::unique_ptr<ReportWriter> report_writer(const CommandLine &c, const ReportOut &out,
                                            const std::string &failure) {
    switch (c.format) {
    case FORMAT_JSON:
        return std::make_unique<JsonReport>(out);
    case FORMAT_SARIF:
        return std::make_unique<SarifReport>(out, host_working_folder(), failure);
    default:
        return std::make_unique<TextReport>(
            out,
            command_line_colour(c, getenv("NO_COLOR"), getenv("TERM"), host_is_terminal(stdout)));
    }
}

// The last line: below a text report, on standard error beside the others.
std::string *summary_place(const CommandLine &c, LiveOutput *output) {
    return c.format == FORMAT_TEXT ? &output->out : &output->err;
}

// The report of these findings in the chosen format: out for standard
// output, err for standard error.
LiveOutput render(const CommandLine &c, const Findings &findings, const std::string &failure) {
    LiveOutput output;
    std::unique_ptr<ReportWriter> report =
        report_writer(c, ReportOut{nullptr, &output.out}, failure);
    for (const Finding &f : findings)
        report->add(f);
    report->finish();
    *summary_place(c, &output) += report_summary(report->counts()) + "\n";
    return output;
}

// A live check that cannot finish: the script's own findings as a report,
// then the reason. Without a script checked there is no report, but a SARIF
// log still says that the run failed and why.
LiveOutput unfinished(const Findings &findings, bool script_checked, const std::string &reason,
                      const void *context) {
    const CommandLine &c = *static_cast<const CommandLine *>(context);
    LiveOutput output;
    if (script_checked || c.format == FORMAT_SARIF)
        output = render(c, shown(c, findings), reason);
    if (!script_checked)
        output.err.clear();
    output.err += "titlecheck: " + reason + "\n";
    return output;
}

int print(const LiveOutput &output, int code) {
    fputs(output.out.c_str(), stdout);
    fflush(stdout);
    fputs(output.err.c_str(), stderr);
    return code;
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

    if (c.live) {
        Findings findings;
        std::string error;
        bool script_checked = false;
        if (!live_check(LiveOptions{c.pid, c.check.folder, c.check.script, unfinished, &c},
                        &findings, &error, &script_checked))
            return print(unfinished(findings, script_checked, error, &c),
                         live_exit_code(false, findings));
        findings = shown(c, findings);
        return print(render(c, findings, std::string()), live_exit_code(true, findings));
    }
    // Written as they are found: a script may have more findings than fit
    // in memory. Into a pipe or a file, in large writes.
    if (!host_is_terminal(stdout))
        setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    std::unique_ptr<ReportWriter> report =
        report_writer(c, ReportOut{stdout, nullptr}, std::string());
    Shown sink(c, report.get());
    if (!titlecheck_run(c.check, &sink)) {
        fprintf(stderr, "titlecheck: %s%s\n", kCannotRead, c.check.folder.c_str());
        return 3;
    }
    report->finish();
    LiveOutput summary;
    *summary_place(c, &summary) = report_summary(report->counts()) + "\n";
    return print(summary, finding_exit_code(report->counts()));
}

} // namespace

int main(int argc, char **argv) {
    std::set_new_handler(titlecheck_out_of_memory);
    host_prepare_output(stdout);
    host_prepare_output(stderr);
    const int code = run(command_line_parse(argc, argv));
    fflush(stdout);
    host_hold_console();
    return code;
}
