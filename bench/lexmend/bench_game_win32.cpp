// The benchmark's game: holds 256 MiB of committed memory in regions of
// assorted sizes with the UI elements at the top of the address range, then
// starts lexmend and the reference scanner in turn as its children, several
// times, and prints the median wall time and peak memory of each.
//
//   Veltane.exe [repetitions]
#include "bench/lexmend/bench_layout.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The filler stops at the first region that reaches 256 MiB. One pass of the size table is 32740
// KiB, so eight passes give 261920 KiB. The 64 KiB and 1024 KiB regions that follow end at 263008
// KiB, after 90 regions in all.
constexpr size_t kFillerTotal = 256u << 20;
// Stands in the size table as 16384 KiB and is printed at the end as the largest region, and again
// plus 1 MiB.
constexpr size_t kLargestRegion = 16u << 20;
// Per child run, 300000 ms is 5 minutes before run_once ends it. The loop counts it in 20 ms steps
// of nominal wait, up to 15000 of them.
constexpr DWORD kChildLimit = 300000;
constexpr DWORD kSampleMs = 20;

// Writes exactly two digits with no terminator, so value must lie in 0..99; block 7 gives "07".
void put_digits(char *out, size_t *n, int value) {
    out[(*n)++] = static_cast<char>('0' + value / 10);
    out[(*n)++] = static_cast<char>('0' + value % 10);
}

// Appends part without its terminator; the caller must leave room at out + *n.
void put(char *out, size_t *n, const char *part) {
    size_t len = strlen(part);
    memcpy(out + *n, part, len);
    *n += len;
}

// "<head><block>-<record>です"
size_t numbered_record(char *out, const char *head, int block, int record) {
    // Returns the byte count without a terminator; the zeroed element region or the script's line
    // breaks end the text.
    size_t n = 0;
    put(out, &n, head);
    put_digits(out, &n, block);
    put(out, &n, "-");
    put_digits(out, &n, record);
    put(out, &n, "です");
    return n;
}

// One child run: wall time from just before the start to after its end, peak working set and peak
// private bytes in MiB, and whether the outcome met the expectation.
struct Sample {
    double ms;
    double peak_ws_mib;
    double peak_private_mib;
    bool correct;
};

// path and args are joined into the command line, and workdir is where the child finds its
// lexmend.dat. samples fills up over runs, and main clears it after the uncounted first run.
struct Program {
    const char *label;
    std::string path;
    std::string args;
    std::string workdir;
    bool patches; // whether a run must leave every element patched
    std::vector<Sample> samples;
};

// One base per block, pushed in block order, so index i is element i for reset_elements and
// elements_patched.
std::vector<char *> g_elements;

void lay_out_filler() {
    // Sizes in KiB, repeated until the total is reached.
    static const size_t sizes[] = {64,   1024, 4096, 256, kLargestRegion >> 10, 128, 2048,
                                   8192, 512,  32,   4};
    // xorshift32 state with shifts 13, 17 and 5. A nonzero seed never reaches zero, and every 4
    // bytes of each filler region get written, so every committed page is touched.
    unsigned state = 0x9E3779B9u;
    size_t total = 0;
    for (size_t i = 0; total < kFillerTotal; ++i) {
        size_t size = sizes[i % (sizeof sizes / sizeof sizes[0])] * 1024;
        unsigned char *p = static_cast<unsigned char *>(
            VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (!p) {
            fprintf(stderr, "bench: cannot commit %lu KiB\n",
                    static_cast<unsigned long>(size >> 10));
            exit(2);
        }
        for (size_t k = 0; k < size; k += 4) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            memcpy(p + k, &state, 4);
        }
        total += size;
    }
}

void lay_out_elements() {
    // MEM_TOP_DOWN takes the highest free addresses, so a walk upward from address zero reaches
    // all the filler before any element.
    for (int i = 0; i < kBlocks; ++i) {
        char *p = static_cast<char *>(VirtualAlloc(
            nullptr, kElementRegion, MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN, PAGE_READWRITE));
        if (!p) {
            fprintf(stderr, "bench: cannot commit an element region\n");
            exit(2);
        }
        g_elements.push_back(p);
    }
}

// Runs before every child. Zeroing the whole 64 KiB first removes the last run's replacements and
// leaves a terminator after each text, since the text functions write none. Records land at 20000,
// 28000 and on up to 52000.
void reset_elements() {
    for (int i = 0; i < kBlocks; ++i) {
        char *p = g_elements[i];
        memset(p, 0, kElementRegion);
        bench_element_text(p + kElementAt, i);
        for (int j = 0; j < kRecords; ++j) {
            bench_record_text(p + kFirstRecordAt + j * kRecordStep, i, j);
        }
    }
}

// Compares n + 1 bytes, so the terminator must follow each replacement. Any of the 100 records
// that differs gives false, which is the outcome the idle program is expected to produce.
bool elements_patched() {
    char want[kTextRoom];
    for (int i = 0; i < kBlocks; ++i) {
        for (int j = 0; j < kRecords; ++j) {
            size_t n = bench_replacement_text(want, i, j);
            want[n] = '\0';
            if (memcmp(g_elements[i] + kFirstRecordAt + j * kRecordStep, want, n + 1) != 0) {
                return false;
            }
        }
    }
    return true;
}

// CREATE_ALWAYS replaces any existing file. A short write counts as failure, and the handle is
// closed whether or not the write succeeded.
bool write_file(const std::string &path, const char *bytes, size_t n) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool ok = f != INVALID_HANDLE_VALUE &&
              WriteFile(f, bytes, static_cast<DWORD>(n), &written, nullptr) && written == n;
    if (f != INVALID_HANDLE_VALUE) {
        CloseHandle(f);
    }
    return ok;
}

// Written straight from a buffer that is wiped afterwards: a copy of the texts
// left in this process would be found before the elements.
bool write_script(const std::string &path) {
    // 20 × 7 × 2 × 32 + 64 = 9024 bytes: per block, room for two texts on each of seven lines,
    // plus the header.
    std::vector<char> text(kBlocks * (kRecords + 2) * 2 * kTextRoom + 64);
    size_t n = 0;
    put(text.data(), &n, "!GAME = Benchmark\n");
    for (int i = 0; i < kBlocks; ++i) {
        put(text.data(), &n, "!SJIS = ");
        n += bench_element_text(text.data() + n, i);
        put(text.data(), &n, "\n");
        for (int j = 0; j < kRecords; ++j) {
            n += bench_record_text(text.data() + n, i, j);
            put(text.data(), &n, " = ");
            n += bench_replacement_text(text.data() + n, i, j);
            put(text.data(), &n, "\n");
        }
        put(text.data(), &n, "!END\n");
    }
    bool ok = write_file(path, text.data(), n);
    SecureZeroMemory(text.data(), text.size());
    return ok;
}

bool run_once(Program *prog) {
    reset_elements();
    // The quotes keep a path with spaces one argument. An empty args leaves a trailing space.
    std::string line = "\"" + prog->path + "\" " + prog->args;
    // CreateProcessA may write into its command line, so it gets a writable copy.
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    // The working directory decides which lexmend.dat the child reads, the full script or the
    // empty one. No handles are inherited.
    if (!CreateProcessA(prog->path.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        prog->workdir.c_str(), &si, &pi)) {
        fprintf(stderr, "bench: cannot start %s\n", prog->path.c_str());
        return false;
    }
    // Sampled while the child runs as well: the counters of an ended process
    // are not kept everywhere (Wine drops them).
    PROCESS_MEMORY_COUNTERS pmc = {};
    SIZE_T peak_ws = 0;
    SIZE_T peak_private = 0;
    bool ended = false;
    // Each pass waits up to 20 ms and, while the child still runs, keeps the larger of the peak
    // and current counters.
    for (DWORD waited = 0; !ended && waited < kChildLimit; waited += kSampleMs) {
        ended = WaitForSingleObject(pi.hProcess, kSampleMs) == WAIT_OBJECT_0;
        pmc.cb = sizeof pmc;
        if (!ended && GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) {
            peak_ws = std::max({peak_ws, pmc.PeakWorkingSetSize, pmc.WorkingSetSize});
            peak_private = std::max({peak_private, pmc.PeakPagefileUsage, pmc.PagefileUsage});
        }
    }
    QueryPerformanceCounter(&t1);
    // A child still running at the limit is ended with code 1 and given up to 5 s to go. ended
    // stays false, so the sample is marked wrong.
    if (!ended) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    // Starts at 1 so that a failed GetExitCodeProcess never counts as success.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    pmc = {};
    pmc.cb = sizeof pmc;
    // A last query after the end; where it fails, the sampled peaks stand.
    if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) {
        peak_ws = std::max(peak_ws, pmc.PeakWorkingSetSize);
        peak_private = std::max(peak_private, pmc.PeakPagefileUsage);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Sample s;
    // Ticks over ticks per second: 3,000,000 ticks at a frequency of 10,000,000 give 300 ms.
    s.ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / freq.QuadPart;
    s.peak_ws_mib = peak_ws / 1048576.0;
    s.peak_private_mib = peak_private / 1048576.0;
    // The child must end inside the limit with code 0, and the elements must be all patched
    // exactly when prog->patches says so.
    s.correct = ended && code == 0 && elements_patched() == prog->patches;
    prog->samples.push_back(s);
    return s.correct;
}

// Takes a copy. An even count averages the middle two, so {3,1,4,2} gives 2.5; an empty vector
// gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// field picks which member of each Sample goes into the median.
double median_of(const Program &p, double Sample::*field) {
    std::vector<double> v;
    for (const Sample &s : p.samples) {
        v.push_back(s.*field);
    }
    return median(v);
}

} // namespace

// These three sit outside the anonymous namespace to match the header's declarations. Block 3
// gives "画面要素03番", with no terminator.
size_t bench_element_text(char *out, int block) {
    size_t n = 0;
    put(out, &n, "画面要素");
    put_digits(out, &n, block);
    put(out, &n, "番");
    return n;
}

size_t bench_record_text(char *out, int block, int record) {
    return numbered_record(out, "項目", block, record);
}

size_t bench_replacement_text(char *out, int block, int record) {
    return numbered_record(out, "ITEM", block, record);
}

int main(int argc, char **argv) {
    // A non-numeric or nonpositive argument is raised to 1; with no argument the default is 5.
    int reps = argc > 1 ? atoi(argv[1]) : 5;
    if (reps < 1) {
        reps = 1;
    }
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string dir(self);
    // dir has no trailing backslash. lexmend.exe is taken two folders up in bin, and
    // GetFullPathNameA resolves the "..".
    dir = dir.substr(0, dir.find_last_of('\\'));
    char full[MAX_PATH] = {};
    GetFullPathNameA((dir + "\\..\\..\\bin\\lexmend.exe").c_str(), MAX_PATH, full, nullptr);
    std::string workdir = dir + "\\work";
    std::string idle_workdir = dir + "\\work-idle";
    // The results are ignored, so an existing folder is simply reused.
    CreateDirectoryA(workdir.c_str(), nullptr);
    CreateDirectoryA(idle_workdir.c_str(), nullptr);
    // lexmend with a script of no blocks walks nothing: its memory then is what
    // the process needs before any region is copied.
    static const char kIdleScript[] = "!GAME = Benchmark\n";
    if (!write_script(workdir + "\\lexmend.dat") ||
        !write_file(idle_workdir + "\\lexmend.dat", kIdleScript, sizeof kIdleScript - 1)) {
        fprintf(stderr, "bench: cannot write the script\n");
        return 2;
    }

    // The filler comes before the elements, so the top-down element regions lie above it.
    lay_out_filler();
    lay_out_elements();
    // The reference is given this process's id in decimal. The idle entry runs the same lexmend
    // with the empty script and is expected to leave the elements unpatched.
    Program programs[] = {
        {"lexmend", full, "", workdir, true, {}},
        {"reference",
         dir + "\\bench_lexmend_reference.exe",
         std::to_string(GetCurrentProcessId()),
         workdir,
         true,
         {}},
        {"idle", full, "", idle_workdir, false, {}},
    };
    printf("game: %lu MiB committed in regions of 4 KiB to 16 MiB, %d elements at the top, "
           "%d blocks of %d records; %d repetitions\n",
           static_cast<unsigned long>(kFillerTotal >> 20), kBlocks, kBlocks, kRecords, reps);
    printf("%-10s %4s %10s %14s %14s %s\n", "program", "run", "wall ms", "peak WS MiB",
           "peak priv MiB", "result");
    bool all_correct = true;
    // One run of each first, not counted: it warms the file cache and Wine.
    for (Program &p : programs) {
        // run_once comes first so the short-circuit never skips a run. Warm-up failures still
        // count toward all_correct.
        all_correct = run_once(&p) && all_correct;
        p.samples.clear();
    }
    for (int r = 0; r < reps; ++r) {
        // The two timed programs alternate which goes first, so that neither
        // always meets the same load; the idle run comes last.
        for (int k = 0; k < 3; ++k) {
            // On even r, lexmend then the reference; on odd r, the reverse. k = 2 is always idle.
            Program &p = programs[k < 2 ? (r + k) % 2 : 2];
            bool ok = run_once(&p);
            all_correct = all_correct && ok;
            const Sample &s = p.samples.back();
            printf("%-10s %4d %10.0f %14.1f %14.1f %s\n", p.label, r + 1, s.ms, s.peak_ws_mib,
                   s.peak_private_mib,
                   !ok         ? "WRONG"
                   : p.patches ? "patched"
                               : "untouched");
            // Flushed so that each line shows as its run finishes, even when output is piped.
            fflush(stdout);
        }
    }
    const Program &l = programs[0];
    const Program &ref = programs[1];
    const Program &idle = programs[2];
    printf("\nmedians over %d runs:\n", reps);
    for (const Program &p : programs) {
        printf("  %-10s wall %8.0f ms   peak working set %7.1f MiB   peak private %7.1f MiB\n",
               p.label, median_of(p, &Sample::ms), median_of(p, &Sample::peak_ws_mib),
               median_of(p, &Sample::peak_private_mib));
    }
    // Ratios of medians: above 1 means lexmend took longer or more memory than the reference.
    printf("  ratio lexmend/reference: wall %.2f   peak working set %.2f   peak private %.2f\n",
           median_of(l, &Sample::ms) / median_of(ref, &Sample::ms),
           median_of(l, &Sample::peak_ws_mib) / median_of(ref, &Sample::peak_ws_mib),
           median_of(l, &Sample::peak_private_mib) / median_of(ref, &Sample::peak_private_mib));
    const double largest_mib = static_cast<double>(kLargestRegion >> 20);
    printf("  lexmend above its idle start: peak working set %.1f MiB, peak private %.1f MiB "
           "(largest region %.0f MiB + 1 MiB = %.0f MiB)\n",
           median_of(l, &Sample::peak_ws_mib) - median_of(idle, &Sample::peak_ws_mib),
           median_of(l, &Sample::peak_private_mib) - median_of(idle, &Sample::peak_private_mib),
           largest_mib, largest_mib + 1);
    // Exit 1 means some run, warm-ups included, missed its expected outcome; setup failures
    // returned 2 earlier.
    if (!all_correct) {
        printf("some runs did not patch every text\n");
        return 1;
    }
    return 0;
}
