#!/usr/bin/env bash
# Longer fuzzing: every libFuzzer target for VS_FUZZ_SECONDS (default 600 s)
# each, in its own tree, with the inputs found kept under build/fuzz-long.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
seconds="${VS_FUZZ_SECONDS:-600}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz-long -DVS_FUZZ=ON -DVS_FUZZ_SECONDS="$seconds" \
      -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz-long -j"$(nproc)"
ctest --test-dir build/fuzz-long --output-on-failure --no-tests=error -j"$(nproc)"
