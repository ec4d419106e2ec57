// titlecheck --texts against lexmend's walk alone, over the benchmark game's
// region of 16 MiB: each run opens the game, sets the element text and walks
// (the walk alone), or lists the region's texts as titlecheck --texts does
// (its standard output going to NUL). Prints the medians and their ratio.
//
//   livetexts_bench.exe [repetitions]
#include "checker/host/host.h"
#include "checker/live/live.h"
#include "checker/live/live_host.h"
#include "patcher/pattern.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kElement[] = "\x83\x78\x83\x93\x83\x60\x89\xE6\x96\xCA"; // ベンチ画面

double now_ms() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double walk_alone(DWORD pid, bool *found) {
    const double start = now_ms();
    GameProcess process = live_host_open(pid);
    pattern_set(kElement, sizeof kElement - 1);
    ElementCopy copy{};
    *found = process && live_host_walk(process, &copy);
    pattern_release();
    live_host_close(process);
    return now_ms() - start;
}

double listing(DWORD pid, int *code) {
    LiveListOptions options{LiveOptions{pid, "", ""}, 0, {}, {}, true, false, "", false, false};
    options.elements.push_back(LiveArgument{kElement, 0, 0});
    const double start = now_ms();
    *code = live_list(options);
    fflush(stdout);
    return now_ms() - start;
}

} // namespace

int main(int argc, char **argv) {
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string dir(self);
    dir.resize(dir.find_last_of('\\') + 1);
    const std::string ready = dir + "livetexts_ready.txt";
    DeleteFileA(ready.c_str());
    std::string cmd = "\"" + dir + "Veltane.exe\" \"" + ready + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        fprintf(stderr, "cannot start the game\n");
        return 2;
    }
    for (int i = 0; i < 600 && GetFileAttributesA(ready.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(50);
    // The listing's lines go to a file beside the benchmark; the figures to
    // standard error.
    const std::string listed = dir + "livetexts_listing.txt";
    if (!freopen(listed.c_str(), "wb", stdout)) {
        fprintf(stderr, "cannot open %s\n", listed.c_str());
        return 2;
    }
    host_prepare_output(stdout);
    std::vector<double> walks, lists;
    bool ok = true;
    for (int r = 0; r < reps; ++r) {
        bool found = false;
        int code = -1;
        walks.push_back(walk_alone(pi.dwProcessId, &found));
        lists.push_back(listing(pi.dwProcessId, &code));
        ok = ok && found && code == 0;
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    DeleteFileA(ready.c_str());
    if (!ok) {
        fprintf(stderr, "the element was not found or the listing failed\n");
        return 1;
    }
    for (int r = 0; r < reps; ++r)
        fprintf(stderr, "run %d: walk alone %.1f ms, --texts %.1f ms\n", r + 1, walks[r], lists[r]);
    // Each listing against the walk right before it: the pair shares the
    // machine's load of the moment.
    std::vector<double> ratios;
    for (int r = 0; r < reps; ++r)
        ratios.push_back(lists[r] / walks[r]);
    fprintf(stderr,
            "medians: walk alone %.1f ms, --texts over the 16 MiB region %.1f ms; median ratio "
            "of the pairs %.2f (target: at most 1.5)\n",
            median(walks), median(lists), median(ratios));
    return 0;
}
