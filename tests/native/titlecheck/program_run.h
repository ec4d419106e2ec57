// titlecheck run as a program by the native tests.
#pragma once
#include <string>

struct ProgramRun {
    int exit_code;   // -1 when it could not be run or did not exit
    std::string out; // its standard output
    std::string err; // its standard error, when kept
};

// stderr_to: where the program's error stream goes ("/dev/null", "&1"), or
// nullptr to keep it in err.
ProgramRun run_program(const std::string &arguments, const char *stderr_to = "/dev/null");
