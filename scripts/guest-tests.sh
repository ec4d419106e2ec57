#!/usr/bin/env bash
# The i686 tests as the guest runs them: with --bundle first the bundled
# programs (scripts/dist-run.sh, over the bundle dist-check.sh unpacked), then
# ctest over build/win32 (the other arguments go to ctest); then the SARIF
# logs the live tests kept are copied to the results folder, where the host
# passes them through the validator, an x86_64 program the guest cannot run
# (scripts/guest-sarif.sh).
#   scripts/guest-tests.sh [--bundle] [CTEST ARGS...]
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.."
status=0
if [ "${1:-}" = --bundle ]; then
  shift
  echo "== the bundle's programs (i686)"
  scripts/dist-run.sh || status=1
  echo "== Windows and end-to-end tests (i686)"
fi
[ -z "${VS_RESULTS:-}" ] || rm -rf "$VS_RESULTS/live-sarif"
scripts/wine-tests.sh build/win32 "$@" || status=1
if [ -n "${VS_RESULTS:-}" ] && [ -d build/win32/live-sarif ]; then
  cp -r build/win32/live-sarif "$VS_RESULTS/" || status=1
fi
exit "$status"
