#!/usr/bin/env bash
# Cross-builds the programs and the Windows tests: build/win32 (i686, the
# shipped programs) and, where Wine can only run 64-bit programs, build/win64
# (x86_64, the same sources, for the tests). Prints the tree the tests use.
#   build-win32.sh [--i686-only | --skip-i686] [TARGET...]
# TARGETs: only these (default: everything). --i686-only builds build/win32
# alone (the test run starts the guest's job from it first); --skip-i686
# leaves it as it stands, for a guest job that reads it meanwhile.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
trees=both
case "${1:-}" in
  --i686-only) trees=i686; shift ;;
  --skip-i686) trees=x86_64; shift ;;
esac
. scripts/wine-env.sh
. scripts/ccache-env.sh
# Build messages stay in English; only Wine needs the Japanese locale.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
# Where this machine cannot run them, the i686 tests run in the emulated guest.
factor=1
if [ "$VS_TEST_ARCH" = x86_64 ]; then
  . scripts/guest/guest-env.sh
  factor="$VS_GUEST_TIME_FACTOR"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
if [ "$trees" != x86_64 ]; then
  cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DVS_TIME_FACTOR="$factor" >/dev/null
  cmake --build build/win32 -j"$(nproc)" "${targets[@]}" >&2
fi
if [ "$trees" = i686 ]; then
  echo build/win32
elif [ "$VS_TEST_ARCH" = x86_64 ]; then
  # Its tests share the cores with the guest's run of the i686 ones.
  cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DVS_TIME_FACTOR=2 >/dev/null
  cmake --build build/win64 -j"$(nproc)" "${targets[@]}" >&2
  echo build/win64
else
  echo build/win32
fi
