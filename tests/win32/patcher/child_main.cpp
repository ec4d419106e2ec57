// Roles: the test run (no arguments); "--find-parent <id>" reports what
// game_find_parent returns as its exit code; "--spawn <exe> <args...>" starts
// exe as its child and ends with that child's exit code (a game under test
// names); "--orphan <event>" starts a --find-parent child that waits for the
// event, and ends at once with that child's id as exit code; "--sleep" waits
// until the test run that started it has ended (or is ended by it).
#include "patcher/game.h"
#include "tests/e2e/robot/robot.h"
#include "tests/win32/patcher/child.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string child_self_path() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

HANDLE child_start(const std::string &arguments, const std::string &exe) {
    const std::string program = exe.empty() ? child_self_path() : exe;
    std::string command = "\"" + program + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

std::string child_sleep_arguments() {
    return "--sleep " + std::to_string(GetCurrentProcessId());
}

long child_wait(HANDLE process, DWORD timeout_ms) {
    if (WaitForSingleObject(process, robot_limit(timeout_ms)) != WAIT_OBJECT_0) {
        TerminateProcess(process, 99);
        WaitForSingleObject(process, robot_limit(5000));
        CloseHandle(process);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<long>(code);
}

namespace {

int probe_parent(DWORD expected) {
    const int32_t result = game_find_parent(); // ends the process with 1 if the parent is gone
    if (result == -1)
        return kProbeNotAGame;
    if (result == -2)
        return kProbeNotFound;
    return static_cast<DWORD>(result) == expected ? kProbeMatched : kProbeOther;
}

int spawn(int argc, char **argv) {
    std::string arguments;
    for (int i = 3; i < argc; ++i)
        arguments += std::string(i > 3 ? " " : "") + argv[i];
    // Our own id stands in for "@": the child then knows which id to expect.
    const size_t at = arguments.find('@');
    if (at != std::string::npos)
        arguments.replace(at, 1, std::to_string(GetCurrentProcessId()));
    HANDLE child = child_start(arguments, argv[2]);
    return child ? static_cast<int>(child_wait(child)) : 98;
}

int orphan(const char *event_name) {
    HANDLE child = child_start(std::string("--find-parent-after ") + event_name);
    if (!child)
        return 0;
    const DWORD id = GetProcessId(child);
    CloseHandle(child);
    return static_cast<int>(id);
}

int probe_parent_after(const char *event_name) {
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, event_name);
    if (!go || WaitForSingleObject(go, robot_limit(20000)) != WAIT_OBJECT_0)
        return kProbeNoSignal;
    CloseHandle(go);
    return probe_parent(0);
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && strcmp(argv[1], "--find-parent") == 0)
        return probe_parent(strtoul(argv[2], nullptr, 10));
    if (argc >= 3 && strcmp(argv[1], "--spawn") == 0)
        return spawn(argc, argv);
    if (argc >= 3 && strcmp(argv[1], "--orphan") == 0)
        return orphan(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "--find-parent-after") == 0)
        return probe_parent_after(argv[2]);
    if (argc >= 2 && strcmp(argv[1], "--sleep") == 0) {
        // No life of its own length: a slow machine's test run may take longer.
        HANDLE run =
            argc >= 3 ? OpenProcess(SYNCHRONIZE, FALSE, strtoul(argv[2], nullptr, 10)) : nullptr;
        if (!run)
            return 1;
        WaitForSingleObject(run, INFINITE);
        CloseHandle(run);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
