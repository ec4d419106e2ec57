#!/usr/bin/env bash
# The i686 build's Windows and end-to-end tests alone, in the emulated guest
# (or here, where this machine runs 32-bit Wine itself). Arguments go to
# ctest, e.g. scripts/test-i686.sh -R e2e_lexmend_tests
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
wintree="$(scripts/build-win32.sh)"
if [ "$wintree" = build/win32 ]; then
  exec scripts/wine-tests.sh build/win32 "$@"
fi
rm -rf build/guest/run/live-sarif
status=0
scripts/guest/run.sh -- scripts/guest-tests.sh "$@" || status=$?
scripts/guest-sarif.sh || status=1
exit "$status"
