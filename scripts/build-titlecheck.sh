#!/usr/bin/env bash
# Builds titlecheck alone, optimised and without sanitizers: natively
# (build/release) and as the i686 titlecheck.exe (build/win32) that ships
# beside the programs. Prints where both are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
export LC_ALL=C.UTF-8 LANG=C.UTF-8
jobs="$(nproc)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVS_SANITIZE=OFF >/dev/null
cmake --build build/release -j"$jobs" --target titlecheck >&2
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
      -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build build/win32 -j"$jobs" --target titlecheck >&2
echo "titlecheck (native):  $root/build/release/checker/titlecheck"
echo "titlecheck (Windows): $root/build/win32/bin/titlecheck.exe"
