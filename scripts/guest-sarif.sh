#!/usr/bin/env bash
# After a guest run of scripts/guest-tests.sh: the SARIF logs the i686 live
# tests kept, through the shape check and the validator here. Nothing to do
# when the run selected no live test.
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/.."
logs=build/guest/run/live-sarif
[ -d "$logs" ] || exit 0
echo "== the i686 live tests' SARIF logs through the validator"
tests/e2e/live/sarif_folder.sh "$logs"
