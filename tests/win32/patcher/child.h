// The test program also plays the other processes its tests need; main()
// picks the role from the command line.
#pragma once
#include <windows.h>
#include <string>

// Runs the test program itself with the given arguments, or another copy of
// it when exe is given. Returns the process handle, or nullptr.
HANDLE child_start(const std::string &arguments, const std::string &exe = std::string());

// Waits at most timeout_ms (times the machine's factor, robot_limit) for the
// process to end; its exit code, or -1 when it had to be ended.
long child_wait(HANDLE process, DWORD timeout_ms = 20000);

// "--sleep <this process's id>": a process that waits until this test run ends.
std::string child_sleep_arguments();

// This program's own path.
std::string child_self_path();

// Exit codes of the --find-parent role.
enum ParentProbe {
    kProbeMatched = 10,  // game_find_parent returned the expected id
    kProbeNotAGame = 11, // -1
    kProbeNotFound = 12, // -2
    kProbeOther = 13,    // any other id
    kProbeNoSignal = 14, // the go signal never came
};
