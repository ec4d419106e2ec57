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

# The i686 guest, where this machine cannot run 32-bit Wine itself. Its image
# takes minutes to make the first time, mostly emulated work, so it is made
# while the host builds; the host's Wine tests wait for it, since their time
# limits are this machine's own.
guest=0
if [ "$(. scripts/wine-env.sh && echo "$VS_TEST_ARCH")" = x86_64 ] && [ "${VS_SKIP_GUEST:-0}" != 1 ]; then
  guest=1
  mkdir -p build/guest
  # A group of its own, so that a run which stops early ends it with its qemu.
  # The first boot runs under emulation on a loaded machine, where its kernel
  # once died of a double fault; a failed build is tried once more.
  setsid bash -c 'scripts/guest/build-image.sh >/dev/null 2>build/guest/image.log ||
    { mv build/guest/image.log build/guest/image-first.log &&
      scripts/guest/build-image.sh >/dev/null 2>build/guest/image.log; }' &
  image_pid=$!
  trap 'kill -- -"$image_pid" 2>/dev/null || true' EXIT
fi
run_layer() { # name build-dir
  echo "== $1"
  if ! ctest --test-dir "$2" --output-on-failure --no-tests=error -j"$jobs" ${VS_CTEST_ARGS:-}; then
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

echo "== the shipped programs built again in another folder: the same bytes"
scripts/check-reproducible.sh || status=1

if [ "$guest" = 1 ]; then
  waited=$SECONDS
  if wait "$image_pid"; then
    echo "== $(tail -n 1 build/guest/image.log) (waited $((SECONDS - waited)) s for it)"
  else
    echo "== the i686 guest's image could not be made:"
    tail -n 30 build/guest/image.log
    status=1
    guest=0
  fi
fi

echo "== Windows and end-to-end tests (Wine, $(. scripts/wine-env.sh && echo "$VS_TEST_ARCH"), $wintree)"
scripts/wine-tests.sh "$wintree" ${VS_CTEST_ARGS:-} || status=1

# The bundle as a maker unpacks it; its programs run under 32-bit Wine (in
# the guest here), unless the guest is left out.
echo "== the bundle (make dist), unpacked and checked"
dist_check=()
[ "$guest" = 1 ] || [ "$wintree" = build/win32 ] || dist_check=(--no-run)
{ scripts/dist.sh && scripts/dist-check.sh "${dist_check[@]}"; } || status=1

# The shipped i686 programs and their tests, where this machine cannot run
# them itself: in the emulated 32-bit guest (its image is made once per recipe).
if [ "$guest" = 1 ]; then
  echo "== Windows and end-to-end tests (Wine, i686 in the emulated guest, build/win32)"
  started=$SECONDS
  rm -rf build/guest/run/live-sarif
  scripts/guest/run.sh -- scripts/guest-tests.sh ${VS_CTEST_ARGS:-} || status=1
  echo "== the i686 run in the guest took $((SECONDS - started)) s"
  scripts/guest-sarif.sh || status=1
fi

if [ "$status" -ne 0 ]; then
  echo "test run: FAILED"
fi
exit "$status"
