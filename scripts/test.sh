#!/usr/bin/env bash
# The whole test run: set-up, native core tests, fuzz smoke runs, Windows and
# end-to-end tests under Wine. Ends with ctest's summary of the last layer.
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

# One X server and one persistent wineserver for the whole Windows run.
. scripts/wine-env.sh
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=":$n"; break; }
  done
  Xvfb "$disp" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$disp"
  sleep 1
fi
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
scripts/wine-prefix.sh
wineserver -p
# Start Wine's own services now, detached from ctest's output pipes: a service
# started by the first test would hold the pipe open and stall ctest.
"$VS_WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
run_layer "Windows and end-to-end tests (Wine, $VS_TEST_ARCH)" "$wintree"

if [ "$status" -ne 0 ]; then
  echo "test run: FAILED"
fi
exit "$status"
