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
# builds. The image and the guest's job after it are the longest way through
# a new machine's run.
# Where the time goes: each step's seconds, printed at the end.
times=()
last=$SECONDS
took() {
  times+=("$1 $((SECONDS - last)) s")
  last=$SECONDS
}

guest=0
if [ "$(uname -m)" = x86_64 ] && [ "${VS_SKIP_GUEST:-0}" != 1 ] &&
   { [ "${VS_GUEST:-0}" = 1 ] ||
     ! { [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; }; }; then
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
    touch build/guest/image.ok' &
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
# The guest's image and job, beside the builds, are the longer way: the
# builds give them the cores first.
build=()
[ "$guest" = 0 ] || build=(nice -n 10)

run_layer() { # name build-dir
  echo "== $1"
  if ! ctest --test-dir "$2" --output-on-failure --no-tests=error -j"$jobs" ${VS_CTEST_ARGS:-}; then
    status=1
  fi
}

bundle() { # dist-check's options
  echo "== the bundle (make dist), unpacked and checked"
  { "${build[@]}" scripts/dist.sh && scripts/dist-check.sh "$@"; } || status=1
  took "bundle"
}

# The guest's job (the bundle's programs, then the i686 tests) is the longest
# way through the run: its programs are built first, and it starts as soon as
# the image is there, beside everything else here. The bundle's programs run
# in that job, not here.
host_factor=1
if [ "$guest" = 1 ]; then
  "${build[@]}" scripts/build-win32.sh --i686-only >/dev/null
  took "i686 build"
  bundle --no-run
  rm -rf build/guest/run/live-sarif build/guest/job.log build/guest/job.code
  echo "== the i686 tests start in the guest once its image is ready, beside the rest here; their output follows the Wine layer here"
  setsid bash -c 'image_pid=$1 start=$2
    shift 2
    while ! [ -e build/guest/image.ok ] && kill -0 "$image_pid" 2>/dev/null; do sleep 2; done
    [ -e build/guest/image.ok ] || { echo noimage >build/guest/job.code; exit; }
    echo "== $(tail -n 1 build/guest/image.log); the job started $(($(date +%s) - start)) s into the run" >build/guest/job.log
    code=0
    scripts/guest/run.sh -- scripts/guest-tests.sh --bundle "$@" >>build/guest/job.log 2>&1 || code=$?
    echo "== the guest'"'"'s job ended $(($(date +%s) - start)) s into the run" >>build/guest/job.log
    echo "$code" >build/guest/job.code' job "$guest_pid" "$(($(date +%s) - SECONDS))" ${VS_CTEST_ARGS:-} &
  job_pid=$!
  trap 'kill -- -"$guest_pid" -"$job_pid" 2>/dev/null || true' EXIT
  # The Wine layer here gets doubled waits (VS_TIME_FACTOR, and its ctest
  # limits in build-win32.sh) for the cores it shares with the guest.
  host_factor=2
fi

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

if [ "$guest" = 1 ]; then
  wintree="$("${build[@]}" scripts/build-win32.sh --skip-i686)"
else
  wintree="$(scripts/build-win32.sh)"
fi
took "Windows builds"

echo "== the shipped programs built again in another folder: the same bytes"
"${build[@]}" scripts/check-reproducible.sh || status=1
took "second build"

# Here where this machine runs 32-bit Wine, the bundle's programs run here.
if [ "$guest" = 0 ]; then
  dist_check=()
  [ "$wintree" = build/win32 ] || dist_check=(--no-run)
  bundle "${dist_check[@]}"
fi

echo "== Windows and end-to-end tests (Wine, $(. scripts/wine-env.sh && echo "$VS_TEST_ARCH"), $wintree)"
VS_TIME_FACTOR=$host_factor scripts/wine-tests.sh "$wintree" ${VS_CTEST_ARGS:-} || status=1
took "Wine layers here"

if [ "$guest" = 1 ]; then
  # The runner's test boots guests of its own: after the layer here, beside
  # the guest's job.
  wait "$guest_pid" 2>/dev/null || true
  runner=0
  if [ -e build/guest/image.ok ]; then
    tests/guest/runner_test.sh >build/guest/runner-test.log 2>&1 || runner=1
    took "the image and the runner's test"
  fi
  wait "$job_pid" || true
  echo "== Windows and end-to-end tests (Wine, i686 in the emulated guest, build/win32)"
  code="$(cat build/guest/job.code 2>/dev/null || echo 125)"
  if [ "$code" = noimage ]; then
    echo "== the i686 guest's image could not be made:"
    tail -n 30 build/guest/image.log
    status=1
  else
    cat build/guest/job.log
    if [ "$code" -eq 125 ]; then
      echo "== the i686 guest itself failed on every try (said above): the i686 tests have no result"
    fi
    [ "$code" -eq 0 ] || status=1
    took "the guest's job after the rest here"
    scripts/guest-sarif.sh || status=1
    took "the guest's SARIF logs"
    echo "== the guest's runner: guests that fail by themselves are found, said and tried again"
    cat build/guest/runner-test.log
    [ "$runner" = 0 ] || status=1
  fi
fi

echo "== where the time went ($SECONDS s in all): $(IFS=,; echo "${times[*]}" | sed 's/,/, /g')"

if [ "$status" -ne 0 ]; then
  echo "test run: FAILED"
fi
exit "$status"
