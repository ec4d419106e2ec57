#!/usr/bin/env bash
# The Windows and end-to-end tests of one build tree under Wine:
#   scripts/wine-tests.sh TREE [CTEST ARGS...]
# One X server (a private Xvfb when there is no display) and one persistent
# wineserver serve the whole run. Exit code: ctest's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tree="$1"
shift

. scripts/wine-env.sh
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=":$n"; break; }
  done
  # -displayfd: Xvfb writes the display's number once it takes connections.
  ready="$(mktemp)"
  # Its messages kept: a window that cannot be made shows only in the tests.
  xlog="${VS_RESULTS:-$root/build}/xvfb.log"
  Xvfb "$disp" -screen 0 1024x768x24 -nolisten tcp -displayfd 3 3>"$ready" >"$xlog" 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$disp"
  # 10 s at most, times the machine's factor.
  for _ in $(seq $((100 * ${VS_TIME_FACTOR:-1}))); do
    [ -s "$ready" ] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
    sleep 0.1
  done
  if ! [ -s "$ready" ]; then
    echo "wine-tests: Xvfb did not start on $disp" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$ready"
    exit 1
  fi
  rm -f "$ready"
fi
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
scripts/wine-up.sh
# Wine's desktop held for the whole layer (see the keeper's source), rather
# than started again for each program.
keeper="$tree/tests/e2e_desktop_keeper.exe"
if [ -e "$keeper" ]; then
  case "$tree" in /*) ready="$tree" ;; *) ready="$root/$tree" ;; esac
  ready="$ready/desktop-keeper.ready"
  rm -f "$ready"
  "$VS_WINE" "$keeper" "Z:$(printf %s "$ready" | tr / '\\')" >/dev/null 2>&1 &
  keeper_pid=$!
  waited=0
  while ! [ -e "$ready" ] && kill -0 "$keeper_pid" 2>/dev/null &&
        [ "$waited" -lt $((300 * ${VS_TIME_FACTOR:-1})) ]; do
    sleep 1
    waited=$((waited + 1))
  done
  [ -e "$ready" ] || echo "wine-tests: Wine's desktop is not held (the keeper made no window); each program starts it"
fi
ctest --test-dir "$tree" --output-on-failure --no-tests=error -j"$(nproc)" -L 'win32|e2e' "$@"
