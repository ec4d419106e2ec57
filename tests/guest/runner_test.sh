#!/usr/bin/env bash
# The guest runner against guests that fail by themselves: each case boots
# the image with a job that makes the failure, and checks the runner's exit
# code and what it says. Needs the guest's image (made when missing).
#   tests/guest/runner_test.sh
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
base=build/guest/runner-test
rm -rf "$base"
mkdir -p "$base"
passed=0
failed=0

# case NAME EXPECTED-EXIT EXPECTED-TEXT [RUNNER OPTIONS] -- JOB
case_() {
  local name="$1" want="$2" text="$3" code
  shift 3
  local opts=()
  while [ "$1" != -- ]; do opts+=("$1"); shift; done
  shift
  local started=$SECONDS
  scripts/guest/run.sh --results "$base/$name" "${opts[@]}" -- bash -c "$1" \
    >"$base/$name.out" 2>"$base/$name.err"
  code=$?
  if [ "$code" -eq "$want" ] && cat "$base/$name.out" "$base/$name.err" | grep -qF -- "$text"; then
    echo "ok   $name: exit $code, '$text' ($((SECONDS - started)) s)"
    passed=$((passed + 1))
  else
    echo "FAIL $name: expected exit $want and '$text'; got exit $code, and said:"
    sed 's/^/    /' "$base/$name.err"
    failed=$((failed + 1))
  fi
}

# A kernel that panics: found, said, and no job result made up.
case_ kernel-panic 125 "every try failed for the guest's own reason" --tries 1 -- \
  'echo c >/proc/sysrq-trigger; sleep 600'
grep -qF "its kernel failed" "$base/kernel-panic.err" &&
  grep -qF "sysrq triggered crash" "$base/kernel-panic.err" ||
  { echo "FAIL kernel-panic: the fault is not named"; failed=$((failed + 1)); }

# A fault on the first try only: the job runs again, and its own exit code on
# the second try is the result; a job that ended by itself is not tried again.
case_ fault-then-exit 3 "the job ended with exit code 3 on try 2, after the guest itself failed" \
  --tries 3 -- '[ "$VS_GUEST_TRY" != 1 ] || echo c >/proc/sysrq-trigger; sleep 2; echo job-said-this; exit 3'
grep -qF job-said-this "$base/fault-then-exit.out" && [ -s "$base/fault-then-exit/try1-serial.log" ] &&
  ! [ -e "$base/fault-then-exit/try2-serial.log" ] ||
  { echo "FAIL fault-then-exit: not tried exactly twice"; failed=$((failed + 1)); }

# A job that prints nothing for longer than --stall.
case_ job-hangs 125 "the job printed nothing for" --tries 1 --stall 20 -- \
  'echo started; sleep 100000'

# A guest that stops answering: its heartbeat ends.
VS_GUEST_HEARTBEAT=20 case_ guest-silent 125 "it stopped answering" --tries 1 --stall 600 -- \
  'kill "$(cat /run/vs-heartbeat.pid)"; echo heartbeat stopped; sleep 100000'

# Wine that does not come up: the job says so and the runner stops at once.
VS_GUEST_HEARTBEAT=120 case_ wine-down 125 "Wine did not come up" --tries 1 --stall 600 -- \
  'VS_WINE=false scripts/wine-up.sh; sleep 100000'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
