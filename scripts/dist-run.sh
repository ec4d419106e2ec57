#!/usr/bin/env bash
# The bundled programs of the bundle dist-check.sh unpacked (build/dist-check),
# run under 32-bit Wine: titlecheck.exe over the bundled example folder (no
# findings, exit code 0) and lexmend.exe started by hand (its notice).
# Checks first that Wine comes up in its prefix. The test program is built
# beforehand (dist-check.sh, or the test command's build).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
version="$(head -n 1 VERSION)"
bundle="$root/build/dist-check/veltane-start-$version"
[ -d "$bundle" ] || { echo "dist-run: no unpacked bundle in $bundle (scripts/dist-check.sh)" >&2; exit 2; }
[ -x build/win32/tests/e2e_bundle_tests.exe ] ||
  { echo "dist-run: build/win32/tests/e2e_bundle_tests.exe is not built" >&2; exit 2; }
# The prefix's own wineserver: without WINEPREFIX here, -k and -w below
# would speak to the default prefix's, and the server wine-up.sh started
# would serve the test. Started without a display, it gave the test's
# programs a desktop with none, where lexmend's notice box is never made.
. scripts/wine-env.sh
scripts/wine-up.sh || exit 1
# The test program runs its programs under a server of its own, as a maker's
# machine would.
wineserver -k || true
timeout 20 wineserver -w || true
# Through a pipe: on the guest's terminal Wine's console would draw the output
# with escape codes.
VS_BUNDLE_DIR="Z:$(printf %s "$bundle" | tr / '\\')" \
  scripts/wine-run.sh build/win32/tests/e2e_bundle_tests.exe --gtest_color=no 2>&1 | cat
code="${PIPESTATUS[0]}"
# The server the test's programs ran under ends before the next test run
# starts its persistent one.
timeout 20 wineserver -w || wineserver -k || true
exit "$code"
