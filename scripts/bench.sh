#!/usr/bin/env bash
# The benchmarks:
#  - the Horspool search natively (Google Benchmark, Release, no sanitizers);
#  - titlecheck natively over a script of 200,000 records in 10,000 blocks,
#    against the same records in one block (wall time and peak memory), and
#    over a 40 MB Shift-JIS script of 100,000 blocks against iconv decoding
#    it: peak memory / file size and time / iconv's time as ratios, and
#    titlecheck.exe's peak under Wine over the same script; and over a 41 MB
#    script whose 1,000,000 records all overrun, in each output format (text,
#    json, sarif), the same two ratios;
#  - lexmend under Wine: a game holding 256 MiB starts lexmend and a plain
#    reference scanner in turn; printed are each run's wall time and peak
#    memory, the medians and the ratios lexmend/reference;
#  - titlecheck --texts under Wine: a game region of 16 MiB listed, against
#    lexmend's walk to the same region alone; then the same region with 240
#    MiB of data below it (a game of 256 MiB);
#  - titlecheck --live under Wine: a script of 20 blocks held against that
#    game, against one walk of it (lexmend's walk alone); beyond its bound
#    (2) like the ratios of titlecheck above;
#  - Start under Wine: time from process start to the visible panel against a
#    minimal dialog program, and the sizes of the shipped programs.
# VS_BENCH_REPS sets the number of runs (default 5).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

echo "== Horspool search (native, Release)"
cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release -DVS_SANITIZE=OFF >/dev/null
cmake --build build/bench-native -j"$(nproc)" --target pattern_bench >/dev/null
build/bench-native/bench/pattern/pattern_bench --benchmark_min_time=0.2

cmake --build build/bench-native -j"$(nproc)" --target titlecheck >/dev/null
tree="$(scripts/build-win32.sh | tail -n 1)"
. scripts/wine-env.sh

echo "== titlecheck over large scripts (native, Release; titlecheck.exe: $tree, Wine $VS_TEST_ARCH)"
python3 bench/titlecheck/titlecheck_bench.py build/bench-native/checker/titlecheck \
  tests/fixtures/titlecheck/clean "${VS_BENCH_REPS:-5}" \
  --wine "$root/scripts/wine-run.sh" "$root/$tree/bin/titlecheck.exe" || titlecheck_beyond=1

echo "== lexmend benchmark ($tree, Wine $VS_TEST_ARCH)"
scripts/wine-run.sh "$tree/bench/lexmend/Veltane.exe" "${VS_BENCH_REPS:-5}"

echo "== titlecheck --texts over a 16 MiB region, alone and in a 256 MiB game, against lexmend's walk alone ($tree, Wine $VS_TEST_ARCH)"
scripts/wine-run.sh "$tree/bench/livetexts/livetexts_bench.exe" "${VS_BENCH_REPS:-5}"

echo "== titlecheck --live over a 20-block script against one walk of the game ($tree, Wine $VS_TEST_ARCH)"
live_code=0
scripts/wine-run.sh "$tree/bench/livetexts/livecheck_bench.exe" "${VS_BENCH_REPS:-5}" || live_code=$?
case "$live_code" in
  0) ;;
  1) titlecheck_beyond=1 ;;
  *) exit "$live_code" ;;
esac

echo "== Start: time to the visible panel ($tree, Wine $VS_TEST_ARCH)"
scripts/wine-run.sh "$tree/bench/start_bench.exe" "${VS_BENCH_REPS:-5}"

echo "== Sizes of the shipped programs (i686)"
ls -l build/win32/bin/Start.exe build/win32/bin/lexmend.exe | awk '{print $5, $9}'

if [ "${titlecheck_beyond:-0}" = 1 ]; then
  echo "titlecheck: a ratio is beyond its bound (above)"
  exit 1
fi
