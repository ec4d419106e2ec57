// Starts Start.exe (in a fresh install folder with every file in place) and
// the reference dialog program in turns, measures the time from process
// start to its first visible window and the peak memory, then closes it.
// Prints medians, the ratio Start / reference, and the program sizes.
//   start_bench.exe [rounds [program [yardstick]]]
//   program: measured in Start.exe's place ("-" for Start.exe); yardstick: in
//   the plain reference's place (e.g. start_bench_reference_full.exe).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string self_dir() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.find_last_of('\\'));
}

struct Find {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK find_visible(HWND w, LPARAM param) {
    Find *f = reinterpret_cast<Find *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == f->pid && IsWindowVisible(w)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

struct Sample {
    double ms = -1;
    SIZE_T peak_working_set = 0;
};

Sample measure(const std::string &exe, const std::string &dir) {
    Sample s;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" + exe + "\"";
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                        &si, &pi))
        return s;
    Find f{pi.dwProcessId, nullptr};
    for (int i = 0; i < 20000 && !f.found; ++i) {
        EnumWindows(find_visible, reinterpret_cast<LPARAM>(&f));
        if (!f.found)
            Sleep(1);
    }
    QueryPerformanceCounter(&t1);
    if (f.found) {
        s.ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / freq.QuadPart;
        PROCESS_MEMORY_COUNTERS pmc = {};
        pmc.cb = sizeof pmc;
        if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc))
            s.peak_working_set = pmc.PeakWorkingSetSize;
    }
    // Closing is not measured; ending the process spares the wait for the
    // window to be withdrawn, which is long on a display without a window
    // manager.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    Sleep(200);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return s;
}

double median(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long file_size(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long>(data.nFileSizeLow);
}

bool copy(const std::string &from, const std::string &to) {
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

bool write(const std::string &path, const std::string &bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    return ok && n == bytes.size();
}

// A 256 x 200 24-bit picture, so that loading and drawing it is counted.
std::string picture() {
    const int w = 256, h = 200, stride = w * 3;
    std::string f(54 + stride * h, '\0');
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<unsigned>(f.size()));
    put32(10, 54), put32(14, 40), put32(18, w), put32(22, h);
    f[26] = 1, f[28] = 24;
    for (size_t i = 54; i < f.size(); ++i)
        f[i] = static_cast<char>(i * 7);
    return f;
}

} // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (rounds < 1)
        rounds = 1;
    std::string here = self_dir();
    std::string start = here + "\\..\\bin\\Start.exe";
    std::string lexmend = here + "\\..\\bin\\lexmend.exe";
    std::string reference = here + "\\start_bench_reference.exe";

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    char name[64];
    snprintf(name, sizeof name, "launcher-bench-%lu", GetCurrentProcessId());
    std::string dir = std::string(temp) + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    char ini[256];
    snprintf(ini, sizeof ini,
             "[VeltaneStart Initial]\r\nTITLE_NAME=%s\r\nSHORTCUT_NAME=bench\r\n"
             "ICON_NAME=game.ico\r\nMANUAL_NAME=manual.txt\r\nEXE_NAME=game.exe\r\n",
             name);
    std::string measured = argc > 2 && std::string(argv[2]) != "-" ? argv[2] : start;
    if (argc > 3)
        reference = argv[3];
    // Both programs run from the same folder.
    if (!copy(measured, dir + "\\Start.exe") || !copy(reference, dir + "\\reference.exe") ||
        !write(dir + "\\Start.ini", ini) || !write(dir + "\\game.exe", "MZ") ||
        !write(dir + "\\manual.txt", "manual") || !write(dir + "\\game.ico", "not an icon") ||
        !write(dir + "\\Start.bmp", picture())) {
        fprintf(stderr, "cannot lay out %s\n", dir.c_str());
        return 1;
    }

    std::vector<double> start_ms, reference_ms;
    SIZE_T start_peak = 0, reference_peak = 0;
    // One warm-up each, then alternate so that both see the same conditions.
    measure(dir + "\\Start.exe", dir);
    measure(dir + "\\reference.exe", dir);
    for (int i = 0; i < rounds; ++i) {
        // Each goes first in every other round: a run right after another
        // one's end pays for its clean-up.
        Sample a, b;
        if (i % 2 == 0) {
            a = measure(dir + "\\Start.exe", dir);
            b = measure(dir + "\\reference.exe", dir);
        } else {
            b = measure(dir + "\\reference.exe", dir);
            a = measure(dir + "\\Start.exe", dir);
        }
        if (a.ms >= 0)
            start_ms.push_back(a.ms), start_peak = std::max(start_peak, a.peak_working_set);
        if (b.ms >= 0)
            reference_ms.push_back(b.ms),
                reference_peak = std::max(reference_peak, b.peak_working_set);
    }
    double a = median(start_ms), b = median(reference_ms);
    printf("rounds: %d (Start %u, reference %u measured)\n", rounds,
           static_cast<unsigned>(start_ms.size()), static_cast<unsigned>(reference_ms.size()));
    printf("time to visible panel, median: Start %.1f ms, reference %.1f ms, ratio %.3f\n", a, b,
           b > 0 ? a / b : 0.0);
    printf("peak working set: Start %lu KiB, reference %lu KiB\n",
           static_cast<unsigned long>(start_peak / 1024),
           static_cast<unsigned long>(reference_peak / 1024));
    printf("sizes (this tree): Start.exe %ld bytes, lexmend.exe %ld bytes, reference %ld bytes\n",
           file_size(start), file_size(lexmend), file_size(reference));

    DeleteFileA((dir + "\\Start.exe").c_str());
    DeleteFileA((dir + "\\reference.exe").c_str());
    for (const char *f : {"Start.ini", "game.exe", "manual.txt", "game.ico", "Start.bmp"})
        DeleteFileA((dir + "\\" + f).c_str());
    RemoveDirectoryA(dir.c_str());
    return start_ms.empty() || reference_ms.empty() ? 1 : 0;
}
