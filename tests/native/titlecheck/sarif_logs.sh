#!/usr/bin/env bash
# The SARIF log of every fixture folder and script, named by absolute and by
# relative paths, must pass the SARIF validator with no error and no warning.
# A log with known faults must fail it, so that the gate is known to bite.
# With --wine, the logs come from titlecheck.exe under Wine; where the
# validator cannot run (it is an x86_64 program), the test is skipped (77).
#   sarif_logs.sh [--wine] PROGRAM FIXTURE_ROOT
set -u
wine=0
if [ "${1:-}" = --wine ]; then wine=1; shift; fi
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
fixtures="$(cd "$2" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
validate="$here/sarif_validate.py"
if [ "$(uname -m)" != x86_64 ]; then
  echo "skipped: the SARIF validator is an x86_64 program; this machine is $(uname -m)"
  exit 77
fi
work="$(mktemp -d /tmp/titlecheck-sarif-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0

# A slower machine (the emulated guest) sets VS_TIME_FACTOR; every limit scales.
factor="${VS_TIME_FACTOR:-1}"
[[ "$factor" =~ ^[1-9][0-9]?$ ]] || factor=1

# sarif NAME ARGS...: the log of one run, from the fixture root; its exit
# code is at most 2, or $expect when set.
sarif() {
  local name="$1"
  shift
  if [ "$wine" = 1 ]; then
    (cd "$fixtures" && timeout $((60 * factor)) "$here/../../../scripts/wine-run.sh" "$program" \
       --format sarif "$@" >"$work/$name.sarif" 2>/dev/null)
  else
    (cd "$fixtures" && timeout $((20 * factor)) "$program" --format sarif "$@" >"$work/$name.sarif" 2>/dev/null)
  fi
  local code=$?
  if { [ -z "${expect:-}" ] && [ "$code" -gt 2 ]; } || { [ -n "${expect:-}" ] && [ "$code" != "$expect" ]; }; then
    echo "FAIL $name: exit $code"
    failures=$((failures + 1))
  fi
}

for dir in "$fixtures"/*/; do
  name="$(basename "$dir")"
  [ "$name" = scripts ] && continue
  sarif "$name-relative" --verbose "$name"
  if [ "$wine" = 1 ]; then
    sarif "$name-absolute" --verbose "Z:${dir//\//\\}"
  else
    sarif "$name-absolute" --verbose "$dir"
  fi
done
for script in "$fixtures"/scripts/*.dat; do
  sarif "script-$(basename "$script" .dat)" --verbose --script "scripts/$(basename "$script")" clean
done

# A live check that cannot finish (no process has an odd id; the native
# build reads no game at all): the script's findings and a failed invocation.
expect=3 sarif live-unfinished --live --pid 4294967295 --script scripts/outside_block.dat
expect=3 sarif live-unfinished-no-script --live --pid 4294967295

# Known faults: no informationUri, a result without a region, a relative
# URI without a base.
cat >"$work/faulty.json" <<'EOF'
{"$schema":"https://json.schemastore.org/sarif-2.1.0.json","version":"2.1.0","runs":[{"tool":{"driver":{"name":"titlecheck","version":"1.1.0","rules":[{"id":"ini-missing","shortDescription":{"text":"Start.ini is missing"}}]}},"results":[{"ruleId":"ini-missing","ruleIndex":0,"level":"error","message":{"text":"Start.ini not found."},"locations":[{"physicalLocation":{"artifactLocation":{"uri":"clean/Start.ini"}}}]}]}]}
EOF
if python3 "$validate" "$work/faulty.json" >"$work/faulty.out"; then
  echo "FAIL the validator passes a log with known faults:"
  cat "$work/faulty.out"
  failures=$((failures + 1))
elif ! grep -q "SARIF2005" "$work/faulty.out"; then
  echo "FAIL the validator gave no SARIF2005 for a log without informationUri:"
  cat "$work/faulty.out"
  failures=$((failures + 1))
else
  echo "ok   a log with known faults fails the validator"
fi

logs=("$work"/*.sarif)
if python3 "$validate" "${logs[@]}"; then
  echo "ok   ${#logs[@]} logs of titlecheck pass the validator"
else
  echo "FAIL the validator reports errors or warnings for titlecheck's logs"
  failures=$((failures + 1))
fi
echo "$failures failed"
[ "$failures" -eq 0 ]
