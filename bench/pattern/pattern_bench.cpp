// Throughput of the Horspool search over a region-sized buffer, for patterns
// of the lengths that element texts and record keys have.
#include "patcher/pattern.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Shift-JIS-like text: lead bytes 0x81-0x9F with trail bytes, and ASCII.
std::vector<uint8_t> make_region(size_t size) {
    std::mt19937 rng(7);
    std::vector<uint8_t> region(size);
    for (size_t i = 0; i + 1 < size; i += 2) {
        if (rng() % 4) {
            region[i] = static_cast<uint8_t>(0x81 + rng() % 31);
            region[i + 1] = static_cast<uint8_t>(0x40 + rng() % 0xBC);
        } else {
            region[i] = static_cast<uint8_t>(0x20 + rng() % 0x5F);
            region[i + 1] = 0;
        }
    }
    return region;
}

// Searches the region from its start with the current pattern, then releases it.
void search_whole(benchmark::State &state, const std::vector<uint8_t> &region) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pattern_find(region.data(), static_cast<uint32_t>(region.size()), 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(region.size()));
    pattern_release();
}

void BM_PatternFindMiss(benchmark::State &state) {
    const std::vector<uint8_t> region = make_region(16 << 20);
    // Bytes of the region's own kind, ending in a trail byte it never holds.
    const size_t m = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> pattern(region.begin() + 1000, region.begin() + 1000 + m);
    pattern[m - 1] = 0xFC;
    pattern_set(pattern.data(), static_cast<uint32_t>(pattern.size()));
    search_whole(state, region);
}
BENCHMARK(BM_PatternFindMiss)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_PatternFindAtEnd(benchmark::State &state) {
    std::vector<uint8_t> region = make_region(16 << 20);
    const size_t m = static_cast<size_t>(state.range(0));
    // The text is taken from the region's end, so that the whole region is scanned.
    pattern_set(region.data() + region.size() - m, static_cast<uint32_t>(m));
    search_whole(state, region);
}
BENCHMARK(BM_PatternFindAtEnd)->Arg(16);

// Memory of arbitrary bytes, as most of a game's regions are: long shifts.
void BM_PatternFindMissRandom(benchmark::State &state) {
    std::mt19937 rng(11);
    std::vector<uint8_t> region(16 << 20);
    for (uint8_t &b : region)
        b = static_cast<uint8_t>(rng());
    const std::string pattern = "\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xF0\x8A\x4A\x82\xAD\x00\x00";
    pattern_set(pattern.data(), static_cast<uint32_t>(state.range(0)));
    search_whole(state, region);
}
BENCHMARK(BM_PatternFindMissRandom)->Arg(16);

} // namespace

BENCHMARK_MAIN();
