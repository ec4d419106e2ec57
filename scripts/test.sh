#!/usr/bin/env bash
# The whole test run: set-up, native core tests, fuzz smoke runs, Windows and
# end-to-end tests under Wine (the x86_64 build here where this machine runs
# no 32-bit code, and the shipped i686 build in the emulated guest). Ends with
# ctest's summary of the last layer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

scripts/setup.sh

status=0
run_layer() { # name build-dir
  echo "== $1"
  if ! ctest --test-dir "$2" --output-on-failure -j"$jobs" ${VS_CTEST_ARGS:-}; then
    status=1
  fi
}

cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/native -j"$jobs"
run_layer "native core tests" build/native

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DVS_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j"$jobs"
run_layer "fuzz smoke runs" build/fuzz

wintree="$(scripts/build-win32.sh)"

echo "== Windows and end-to-end tests (Wine, $(. scripts/wine-env.sh && echo "$VS_TEST_ARCH"), $wintree)"
scripts/wine-tests.sh "$wintree" ${VS_CTEST_ARGS:-} || status=1

# The shipped i686 programs and their tests, where this machine cannot run
# them itself: in the emulated 32-bit guest (its image is made once per recipe).
if [ "$wintree" != build/win32 ] && [ "${VS_SKIP_GUEST:-0}" != 1 ]; then
  echo "== Windows and end-to-end tests (Wine, i686 in the emulated guest, build/win32)"
  started=$SECONDS
  scripts/guest/run.sh -- scripts/wine-tests.sh build/win32 ${VS_CTEST_ARGS:-} || status=1
  echo "== the i686 guest took $((SECONDS - started)) s (image included when it was made)"
fi

if [ "$status" -ne 0 ]; then
  echo "test run: FAILED"
fi
exit "$status"
