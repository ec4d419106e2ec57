// titlecheck: checks a title's install folder before it ships.
#include "checker/host/host.h"
#include "checker/live/live.h"
#include "checker/output/report.h"
#include "checker/titlecheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: titlecheck [--script FILE] [--format text|json] [--no-color] [--verbose]\n"
    "                  INSTALL_FOLDER\n"
    "       titlecheck --live [--pid N] [--script FILE] [options] [INSTALL_FOLDER]\n"
    "Checks the folder that holds Start.exe (and its lexmend.dat) as Start and lexmend\n"
    "read it. --verbose also says how each file is read when all is well.\n"
    "--live holds lexmend.dat against the running game's memory, read only (Windows\n"
    "build): the game found by its name, or the process N; the script from the\n"
    "install folder, else from the game's own folder.\n"
    "Exit code: 0 nothing found, 1 warnings, 2 errors, 3 the folder cannot be read\n"
    "(with --live: or the game cannot be found or read).\n";

int usage_error(const char *what) {
    fprintf(stderr, "titlecheck: %s\n%s", what, kUsage);
    return 3;
}

} // namespace

int main(int argc, char **argv) {
    CheckOptions options;
    LiveOptions live{};
    bool json = false, colour = true, verbose = false, live_check_asked = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            fputs(kUsage, stdout);
            return 0;
        } else if (strcmp(arg, "--script") == 0 && i + 1 < argc) {
            options.script = argv[++i];
        } else if (strcmp(arg, "--format") == 0 && i + 1 < argc) {
            const char *format = argv[++i];
            if (strcmp(format, "json") == 0)
                json = true;
            else if (strcmp(format, "text") != 0)
                return usage_error("--format takes text or json");
        } else if (strcmp(arg, "--live") == 0) {
            live_check_asked = true;
        } else if (strcmp(arg, "--pid") == 0 && i + 1 < argc) {
            char *end = nullptr;
            const unsigned long long pid = strtoull(argv[++i], &end, 10);
            if (*end || pid == 0 || pid > 0xFFFFFFFFull)
                return usage_error("--pid takes a process id");
            live.pid = static_cast<uint32_t>(pid);
        } else if (strcmp(arg, "--verbose") == 0) {
            verbose = true;
        } else if (strcmp(arg, "--no-color") == 0) {
            colour = false;
        } else if (arg[0] == '-' && arg[1] == '-') {
            return usage_error("unknown option");
        } else if (options.folder.empty()) {
            options.folder = arg;
        } else {
            return usage_error("one install folder only");
        }
    }
    if (live.pid && !live_check_asked)
        return usage_error("--pid goes with --live");
    if (options.folder.empty() && !live_check_asked)
        return usage_error("no install folder given");
    if (!options.script.empty() && host_probe(options.script) != 1)
        return usage_error("the script given with --script is not a file");

    Findings findings;
    if (live_check_asked) {
        live.folder = options.folder;
        live.script = options.script;
        std::string error;
        if (!live_check(live, &findings, &error)) {
            fprintf(stderr, "titlecheck: %s\n", error.c_str());
            return 3;
        }
    } else if (!titlecheck_run(options, &findings)) {
        fprintf(stderr, "titlecheck: cannot read the folder %s\n", options.folder.c_str());
        return 3;
    }
    if (!verbose)
        finding_drop_info(&findings);
    host_prepare_output(stdout);
    const std::string out =
        json ? report_json(findings) : report_text(findings, colour && host_is_terminal(stdout));
    fputs(out.c_str(), stdout);
    return finding_exit_code(findings);
}
