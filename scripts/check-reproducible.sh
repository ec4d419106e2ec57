#!/usr/bin/env bash
# Builds Start.exe, lexmend.exe and titlecheck.exe a second time, from a copy
# of this checkout in another folder, and compares them byte for byte with
# those of build/win32 (built before). A link time, a path of the checkout or
# of the build tree, or anything else of the machine's that got into a
# program shows as a difference. ccache is off: every object is made anew.
#   scripts/check-reproducible.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
programs=(Start lexmend titlecheck)
for p in "${programs[@]}"; do
  [ -f "build/win32/bin/$p.exe" ] || { echo "check-reproducible: build/win32/bin/$p.exe is missing" >&2; exit 2; }
done

other="$root/build/repro"
rm -rf "$other"
mkdir -p "$other/another-checkout"
# The checkout's files as they stand (uncommitted changes too), without build/.
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$other/another-checkout"

unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
export CCACHE_DISABLE=1
# Another time zone and file mask than the first build's, for good measure.
(
  cd "$other/another-checkout"
  export TZ=Pacific/Kiritimati
  umask 0077
  cmake -S . -B "$other/another-build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
        -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  targets=()
  for p in "${programs[@]}"; do targets+=(--target "$p"); done
  cmake --build "$other/another-build" -j"$(nproc)" "${targets[@]}" >"$other/build.log" 2>&1 ||
    { tail -n 30 "$other/build.log" >&2; exit 1; }
)

status=0
for p in "${programs[@]}"; do
  first="build/win32/bin/$p.exe"
  second="$other/another-build/bin/$p.exe"
  if cmp -s "$first" "$second"; then
    echo "   $p.exe: the same bytes from $other/another-checkout ($(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -d' ' -f1))"
  else
    status=1
    echo "   $p.exe DIFFERS from the build in $other/another-checkout ($(stat -c %s "$first") and $(stat -c %s "$second") bytes); first differing bytes (offset, octal values):"
    cmp -l "$first" "$second" 2>&1 | head -n 8 | sed 's/^/     /'
  fi
done
[ "$status" -eq 0 ] && rm -rf "$other"
exit "$status"
