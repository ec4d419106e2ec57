// What the two benchmarks over the 16 MiB game share: the clock, the
// median, lexmend's walk alone, and the game started and ended.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// ベンチ画面: the element text the game holds once, near its region's start.
constexpr char kLiveBenchElement[] = "\x83\x78\x83\x93\x83\x60\x89\xE6\x96\xCA";

double livebench_now_ms();

double livebench_median(std::vector<double> v);

// Opens the game, sets the element text and walks as lexmend does: the
// milliseconds it took; *found whether the walk took a region.
double livebench_walk_alone(DWORD pid, bool *found);

// The folder of this benchmark, with its trailing backslash.
std::string livebench_folder();

// Starts the game beside the benchmark and waits until it holds its texts;
// bulk_mib MiB of data lie below its region of texts.
bool livebench_start_game(PROCESS_INFORMATION *pi, int bulk_mib = 0);

void livebench_end_game(PROCESS_INFORMATION *pi);
