// titlecheck --texts against lexmend's walk alone, over the benchmark game's
// region of 16 MiB: each run opens the game, sets the element text and walks
// (the walk alone), or lists the region's texts as titlecheck --texts does
// (its standard output going to NUL). Prints the medians and their ratio.
//
//   livetexts_bench.exe [repetitions]
#include "bench/livetexts/livebench_win32.h"
#include "checker/host/host.h"
#include "checker/live/live.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double listing(DWORD pid, int *code) {
    LiveListOptions options{LiveOptions{pid, "", ""}, 0, {}, {}, true, false, "", false, false};
    options.elements.push_back(LiveArgument{kLiveBenchElement, 0, 0});
    const double start = livebench_now_ms();
    *code = live_list(options);
    fflush(stdout);
    return livebench_now_ms() - start;
}

} // namespace

int main(int argc, char **argv) {
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const std::string dir = livebench_folder();
    PROCESS_INFORMATION pi;
    if (!livebench_start_game(&pi)) {
        fprintf(stderr, "cannot start the game\n");
        return 2;
    }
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
        walks.push_back(livebench_walk_alone(pi.dwProcessId, &found));
        lists.push_back(listing(pi.dwProcessId, &code));
        ok = ok && found && code == 0;
    }
    livebench_end_game(&pi);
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
            livebench_median(walks), livebench_median(lists), livebench_median(ratios));
    return 0;
}
