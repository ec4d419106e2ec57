/*
 * Helpers for the two live-text benchmarks: a millisecond clock, a median, one timed open-and-walk
 * of the game, and the game's start and end. livebench_start_game deletes the ready file, starts
 * Veltane.exe from this folder and polls up to 600 × 50 ms for the file to appear;
 * livebench_end_game terminates the game and deletes the file, so each start waits on a fresh one.
 */
#include "bench/livetexts/livebench_win32.h"

#include "checker/live/live_host.h"
#include "patcher/pattern.h"

#include <algorithm>

double livebench_now_ms() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

double livebench_median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With an even count this is the upper middle value: {1,2,3,4} gives 3.
    return v[v.size() / 2];
}

double livebench_walk_alone(DWORD pid, bool *found) {
    const double start = livebench_now_ms();
    GameProcess process = live_host_open(pid);
    // The pattern is set before each walk and released after, and both count toward the time
    // returned.
    pattern_set(kLiveBenchElement, sizeof kLiveBenchElement - 1);
    ElementCopy copy{};
    *found = process && live_host_walk(process, &copy);
    pattern_release();
    live_host_close(process);
    return livebench_now_ms() - start;
}

std::string livebench_folder() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string dir(self);
    dir.resize(dir.find_last_of('\\') + 1);
    return dir;
}

namespace {

std::string ready_file() {
    return livebench_folder() + "livebench_ready.txt";
}

} // namespace

bool livebench_start_game(PROCESS_INFORMATION *pi, int bulk_mib) {
    const std::string ready = ready_file();
    DeleteFileA(ready.c_str());
    std::string cmd =
        "\"" + livebench_folder() + "Veltane.exe\" \"" + ready + "\" " + std::to_string(bulk_mib);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    *pi = PROCESS_INFORMATION{};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi))
        return false;
    for (int i = 0; i < 600 && GetFileAttributesA(ready.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(50);
    return true;
}

void livebench_end_game(PROCESS_INFORMATION *pi) {
    TerminateProcess(pi->hProcess, 0);
    WaitForSingleObject(pi->hProcess, 10000);
    CloseHandle(pi->hProcess);
    CloseHandle(pi->hThread);
    DeleteFileA(ready_file().c_str());
}
