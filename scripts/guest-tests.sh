#!/usr/bin/env bash
# The i686 tests as the guest runs them: ctest over build/win32 (arguments go
# to ctest), then the SARIF logs the live tests kept are copied to the results
# folder, where the host passes them through the validator, an x86_64 program
# the guest cannot run (scripts/guest-sarif.sh).
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/wine-tests.sh build/win32 "$@"
status=$?
if [ -n "${VS_RESULTS:-}" ] && [ -d build/win32/live-sarif ]; then
  cp -r build/win32/live-sarif "$VS_RESULTS/" || status=1
fi
exit "$status"
