/*
 * Runs the titlecheck binary through the shell with popen and collects its standard output from
 * the pipe; unless the caller sends standard error elsewhere, the shell redirects it into a
 * per-process file under /tmp, which is read into err once the program has exited and then
 * removed.
 */
#include "tests/native/titlecheck/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

void read_all(FILE *file, std::string *out) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        out->append(buffer, n);
}

} // namespace

ProgramRun run_program(const std::string &arguments, const char *stderr_to) {
    const std::string err_path = "/tmp/titlecheck-test-" + std::to_string(getpid()) + ".err";
    const std::string command = std::string(TITLECHECK_EXE) + " " + arguments + " 2>" +
                                (stderr_to ? std::string(stderr_to) : "'" + err_path + "'");
    ProgramRun run{-1, "", ""};
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    read_all(pipe, &run.out);
    const int status = pclose(pipe);
    // exit_code stays -1 when popen fails or when the program ended without a normal exit, for
    // example by a signal.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!stderr_to) {
        if (FILE *err = fopen(err_path.c_str(), "rb")) {
            read_all(err, &run.err);
            fclose(err);
        }
        remove(err_path.c_str());
    }
    return run;
}
