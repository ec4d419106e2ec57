#!/usr/bin/env bash
# Brings up Wine for a test run and checks that it came up: makes the prefix
# when missing, starts the persistent wineserver, and runs one Windows
# program in the prefix (Wine's own services start there, detached from the
# caller's output pipes: a service started by the first test would hold
# ctest's pipe open and stall it). Exit code 0 when Wine answered. When it
# did not, says why; in the i686 guest it also leaves that in the results
# folder, where the runner takes it for the guest's own failure.
#   scripts/wine-up.sh      (with DISPLAY set, as the tests will run)
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"

fail() {
  echo "wine-up: $*" >&2
  if [ -n "${VS_RESULTS:-}" ] && [ -d "$VS_RESULTS" ]; then
    echo "Wine did not come up in its prefix $WINEPREFIX: $*" >"$VS_RESULTS/guest-fault"
  fi
  exit 1
}

"$here/wine-prefix.sh" || fail "the prefix could not be made"
# A server an earlier program left (it lingers a few seconds after its last
# program) would refuse the persistent one; one that stays is ended.
timeout 20 wineserver -w || { wineserver -k; sleep 1; }
wineserver -p || fail "wineserver -p failed"
answer="$("$VS_WINE" cmd /c echo vs-wine-up </dev/null 2>/dev/null)"
code=$?
case "$answer" in
  vs-wine-up*) exit 0 ;;
esac
fail "cmd /c echo ended with exit code $code and printed '$(printf %s "$answer" | head -c 200 | tr -d '\r')'"
