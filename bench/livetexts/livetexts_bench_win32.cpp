// titlecheck --texts against lexmend's walk alone, over the benchmark game's
// region of 16 MiB, then over that region with 240 MiB of data below it (a
// game of 256 MiB, all of which the walk reads and the pointers are
// gathered over): each run opens the game, sets the element text and walks
// (the walk alone), or lists the region's texts as titlecheck --texts does
// (its standard output going to a file). Prints the medians and their ratio.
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

// One game: the pairs of runs and their figures; false when a run failed.
bool measure(int reps, int bulk_mib, const char *game, double target) {
    PROCESS_INFORMATION pi;
    if (!livebench_start_game(&pi, bulk_mib)) {
        fprintf(stderr, "cannot start the game\n");
        return false;
    }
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
        fprintf(stderr, "%s: the element was not found or the listing failed\n", game);
        return false;
    }
    for (int r = 0; r < reps; ++r)
        fprintf(stderr, "%s, run %d: walk alone %.1f ms, --texts %.1f ms\n", game, r + 1, walks[r],
                lists[r]);
    // Each listing against the walk right before it: the pair shares the
    // machine's load of the moment.
    std::vector<double> ratios;
    for (int r = 0; r < reps; ++r)
        ratios.push_back(lists[r] / walks[r]);
    fprintf(stderr,
            "%s: medians: walk alone %.1f ms, --texts %.1f ms; median ratio of the pairs %.2f "
            "(target: at most %.1f)\n",
            game, livebench_median(walks), livebench_median(lists), livebench_median(ratios),
            target);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const std::string dir = livebench_folder();
    // The listing's lines go to a file beside the benchmark; the figures to
    // standard error.
    const std::string listed = dir + "livetexts_listing.txt";
    if (!freopen(listed.c_str(), "wb", stdout)) {
        fprintf(stderr, "cannot open %s\n", listed.c_str());
        return 2;
    }
    host_prepare_output(stdout);
    if (!measure(reps, 0, "the 16 MiB region alone", 1.5) ||
        !measure(reps, 240, "the region below 240 MiB of data (a 256 MiB game)", 2.0))
        return 1;
    return 0;
}
