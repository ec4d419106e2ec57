#!/usr/bin/env bash
# The benchmark: builds lexmend and its benchmark programs and runs them under
# Wine. A game holding 256 MiB starts lexmend and a plain reference scanner in
# turn; printed are each run's wall time and peak memory, the medians and the
# ratios lexmend/reference. VS_BENCH_REPS sets the number of runs (default 5).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh
tree="$(scripts/build-win32.sh | tail -n 1)"
. scripts/wine-env.sh

echo "== lexmend benchmark ($tree, Wine $VS_TEST_ARCH)"
scripts/wine-run.sh "$tree/bench/lexmend/Veltane.exe" "${VS_BENCH_REPS:-5}"
