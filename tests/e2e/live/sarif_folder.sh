#!/usr/bin/env bash
# Every SARIF log that the live tests left in FOLDER must have the shape
# front ends read and pass the SARIF validator with no error and no warning.
# A folder without a log fails: the tests that write them have not run, or
# wrote nothing. Where the validator cannot run (it is an x86_64 program),
# the test is skipped (77).
#   sarif_folder.sh FOLDER
set -u
folder="$1"
checks="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../native/titlecheck" && pwd)"
if [ "$(uname -m)" != x86_64 ]; then
  echo "skipped: the SARIF validator is an x86_64 program; this machine is $(uname -m)"
  exit 77
fi
shopt -s nullglob
logs=("$folder"/*.sarif)
if [ "${#logs[@]}" -eq 0 ]; then
  echo "FAIL no SARIF log in $folder: the live tests left none"
  exit 1
fi
failures=0
for log in "${logs[@]}"; do
  if ! python3 "$checks/sarif_shape.py" "$log"; then
    echo "FAIL $(basename "$log") has not the shape of a SARIF log"
    failures=$((failures + 1))
  fi
done
if python3 "$checks/sarif_validate.py" "${logs[@]}"; then
  echo "ok   ${#logs[@]} logs of the live tests pass the validator"
else
  echo "FAIL the validator reports errors or warnings for the live tests' logs"
  failures=$((failures + 1))
fi
echo "$failures failed"
[ "$failures" -eq 0 ]
