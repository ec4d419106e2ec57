// titlecheck --live over a script of 20 blocks of 5 records against one walk
// of the same game (lexmend's walk alone, for the script's element): each run
// opens the game and walks, or holds the script against the game as
// titlecheck --live does. Prints each run, the medians and the median ratio
// of the pairs; exit code 1 when that ratio is beyond its bound (2), 2 when
// the runs fail.
//
//   livecheck_bench.exe [repetitions]
#include "bench/livetexts/livebench_win32.h"
#include "checker/live/live.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kBlocks = 20;
constexpr int kRecords = 5;
constexpr double kBound = 2.0;

// Every block on the game's one element; each record replaces one of the
// game's page texts ("項目NNNNです", page NNNN) with a shorter one, in address
// order, so that every record writes.
std::string script_text() {
    std::string s = "!GAME = Veltane\r\n";
    char line[64];
    for (int b = 0; b < kBlocks; ++b) {
        s += std::string("!SJIS = ") + kLiveBenchElement + "\r\n";
        for (int r = 0; r < kRecords; ++r) {
            const int n = b * kRecords + r + 1;
            snprintf(line, sizeof line, "\x8D\x80\x96\xDA%04d\x82\xC5\x82\xB7 = Item %04d\r\n", n,
                     n);
            s += line;
        }
        s += "!END\r\n";
    }
    return s;
}

// The writes said, or -1 when the check could not be made.
double checking(DWORD pid, const std::string &script, int *writes) {
    Findings findings;
    std::string error;
    bool script_checked = false;
    const double start = livebench_now_ms();
    const bool made = live_check(LiveOptions{pid, "", script}, &findings, &error, &script_checked);
    const double ms = livebench_now_ms() - start;
    *writes = -1;
    if (!made) {
        fprintf(stderr, "titlecheck --live: %s\n", error.c_str());
        return ms;
    }
    *writes =
        static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                       [](const Finding &f) { return f.rule == RULE_LIVE_WRITE; }));
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const std::string script = livebench_folder() + "livecheck_lexmend.dat";
    FILE *file = fopen(script.c_str(), "wb");
    const std::string text = script_text();
    if (!file || fwrite(text.data(), 1, text.size(), file) != text.size() || fclose(file) != 0) {
        fprintf(stderr, "cannot write %s\n", script.c_str());
        return 2;
    }
    PROCESS_INFORMATION pi;
    if (!livebench_start_game(&pi)) {
        fprintf(stderr, "cannot start the game\n");
        return 2;
    }
    std::vector<double> walks, checks;
    bool ok = true;
    for (int r = 0; r < reps; ++r) {
        bool found = false;
        int writes = -1;
        walks.push_back(livebench_walk_alone(pi.dwProcessId, &found));
        checks.push_back(checking(pi.dwProcessId, script, &writes));
        if (!found || writes != kBlocks * kRecords) {
            fprintf(stderr, "run %d: element %s, %d writes said of %d\n", r + 1,
                    found ? "found" : "not found", writes, kBlocks * kRecords);
            ok = false;
        }
    }
    livebench_end_game(&pi);
    if (!ok)
        return 2;
    for (int r = 0; r < reps; ++r)
        fprintf(stderr, "run %d: walk alone %.1f ms, --live %.1f ms\n", r + 1, walks[r], checks[r]);
    // Each check against the walk right before it: the pair shares the
    // machine's load of the moment.
    std::vector<double> ratios;
    for (int r = 0; r < reps; ++r)
        ratios.push_back(checks[r] / walks[r]);
    const double ratio = livebench_median(ratios);
    fprintf(stderr,
            "medians: walk alone %.1f ms, --live over %d blocks of %d records %.1f ms; median "
            "ratio of the pairs %.2f (bound: at most %.1f)\n",
            livebench_median(walks), kBlocks, kRecords, livebench_median(checks), ratio, kBound);
    if (ratio > kBound) {
        fprintf(stderr, "titlecheck --live: the ratio %.2f is beyond its bound %.1f\n", ratio,
                kBound);
        return 1;
    }
    return 0;
}
