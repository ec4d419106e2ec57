#!/usr/bin/env bash
# The whole test run: set-up, native core tests, fuzz smoke runs, Windows and
# end-to-end tests under Wine (the x86_64 build here where this machine runs
# no 32-bit code, and the shipped i686 build in the emulated guest). Ends with
# ctest's summary of the last layer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

# The i686 guest, where this machine cannot run 32-bit Wine itself. Its image
# takes minutes to make the first time, mostly emulated work, so its tools
# are installed first and it is made while the rest is installed and the host
# builds; the guest's runner is then tried on guests that fail by themselves.
# The Wine layers, here and in the guest, wait for the image: its first boot
# is the longest way through a new machine's run.
# Where the time goes: each step's seconds, printed at the end.
times=()
last=$SECONDS
took() {
  times+=("$1 $((SECONDS - last)) s")
  last=$SECONDS
}

guest=0
if [ "$(uname -m)" = x86_64 ] && [ "${VS_SKIP_GUEST:-0}" != 1 ] &&
   ! { [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; }; then
  guest=1
  scripts/setup.sh --guest
  rm -rf build/guest/image.log build/guest/image-first.log build/guest/image.ok build/guest/runner-test.log
  mkdir -p build/guest
  # A group of its own, so that a run which stops early ends it with its qemu.
  # The first boot runs under emulation on a loaded machine, where its kernel
  # once died of a double fault; a failed build is tried once more.
  setsid bash -c '{ scripts/guest/build-image.sh >/dev/null 2>build/guest/image.log ||
    { mv build/guest/image.log build/guest/image-first.log &&
      scripts/guest/build-image.sh >/dev/null 2>build/guest/image.log; }; } &&
    touch build/guest/image.ok && tests/guest/runner_test.sh >build/guest/runner-test.log 2>&1' &
  guest_pid=$!
  trap 'kill -- -"$guest_pid" 2>/dev/null || true' EXIT
fi

took "the guest's tools"
scripts/setup.sh
took "set-up"
if [ "$guest" = 1 ] && [ "$(. scripts/wine-env.sh && echo "$VS_TEST_ARCH")" = i686 ]; then
  echo "test: this machine runs 32-bit Wine once set up; the guest is not needed"
  kill -- -"$guest_pid" 2>/dev/null || true
  wait "$guest_pid" 2>/dev/null || true
  guest=0
fi

. scripts/ccache-env.sh
status=0
# The guest's image and the runner's test, made beside the builds, are the
# longer way to the Wine layers: the builds give them the cores first.
build=()
[ "$guest" = 0 ] || build=(nice -n 10)

run_layer() { # name build-dir
  echo "== $1"
  if ! ctest --test-dir "$2" --output-on-failure --no-tests=error -j"$jobs" ${VS_CTEST_ARGS:-}; then
    status=1
  fi
}

cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug >/dev/null
"${build[@]}" cmake --build build/native -j"$jobs"
took "native build"
run_layer "native core tests" build/native
took "native tests"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DVS_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
"${build[@]}" cmake --build build/fuzz -j"$jobs"
took "fuzz build"
run_layer "fuzz smoke runs" build/fuzz
took "fuzz runs"

wintree="$("${build[@]}" scripts/build-win32.sh)"
took "Windows builds"

echo "== the shipped programs built again in another folder: the same bytes"
"${build[@]}" scripts/check-reproducible.sh || status=1
took "second build"

# The bundle as a maker unpacks it; its programs run under 32-bit Wine: here
# where this machine runs it, else in the guest's job below.
echo "== the bundle (make dist), unpacked and checked"
dist_check=()
[ "$wintree" = build/win32 ] || dist_check=(--no-run)
{ "${build[@]}" scripts/dist.sh && scripts/dist-check.sh "${dist_check[@]}"; } || status=1
took "bundle"

if [ "$guest" = 1 ]; then
  waited=$SECONDS
  # The image, not the runner's test after it: that may still run beside
  # what follows.
  while ! [ -e build/guest/image.ok ] && kill -0 "$guest_pid" 2>/dev/null; do
    sleep 2
  done
  if [ -e build/guest/image.ok ]; then
    echo "== $(tail -n 1 build/guest/image.log) (waited $((SECONDS - waited)) s for it)"
  else
    echo "== the i686 guest's image could not be made:"
    tail -n 30 build/guest/image.log
    status=1
    guest=0
  fi
  took "waiting for the guest's image"
fi

# The shipped i686 programs and their tests, where this machine cannot run
# them itself: in the emulated 32-bit guest (its image is made once per
# recipe), beside the Wine layer here. That layer's waits are doubled
# (VS_TIME_FACTOR, and its ctest limits in build-win32.sh) for the cores it
# shares with the guest.
host_factor=1
if [ "$guest" = 1 ]; then
  echo "== the i686 tests start in the guest, beside the Wine layer here; their output follows that layer's"
  rm -rf build/guest/run/live-sarif build/guest/job.log build/guest/job.code
  setsid bash -c 'code=0
    scripts/guest/run.sh -- scripts/guest-tests.sh --bundle "$@" >build/guest/job.log 2>&1 || code=$?
    echo "$code" >build/guest/job.code' job ${VS_CTEST_ARGS:-} &
  job_pid=$!
  trap 'kill -- -"$guest_pid" -"$job_pid" 2>/dev/null || true' EXIT
  host_factor=2
fi

echo "== Windows and end-to-end tests (Wine, $(. scripts/wine-env.sh && echo "$VS_TEST_ARCH"), $wintree)"
VS_TIME_FACTOR=$host_factor scripts/wine-tests.sh "$wintree" ${VS_CTEST_ARGS:-} || status=1
took "Wine layers here"

if [ "$guest" = 1 ]; then
  wait "$job_pid" || true
  echo "== Windows and end-to-end tests (Wine, i686 in the emulated guest, build/win32)"
  cat build/guest/job.log
  code="$(cat build/guest/job.code 2>/dev/null || echo 125)"
  if [ "$code" -eq 125 ]; then
    echo "== the i686 guest itself failed on every try (said above): the i686 tests have no result"
  fi
  [ "$code" -eq 0 ] || status=1
  took "the guest's job after the layer here"
  scripts/guest-sarif.sh || status=1
  took "the guest's SARIF logs"

  # The runner's test ran after the image, beside the builds (or, with the
  # image made by this run, beside the layers).
  wait "$guest_pid" || status=1
  echo "== the guest's runner: guests that fail by themselves are found, said and tried again"
  if [ -s build/guest/runner-test.log ]; then
    cat build/guest/runner-test.log
  else
    echo "runner test: no output"
    status=1
  fi
  took "waiting for the runner's test"
fi

echo "== where the time went ($SECONDS s in all): $(IFS=,; echo "${times[*]}" | sed 's/,/, /g')"

if [ "$status" -ne 0 ]; then
  echo "test run: FAILED"
fi
exit "$status"
