#!/usr/bin/env bash
# Creates the private Wine prefix once (idempotent).
set -eu
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"
if [ ! -f "$WINEPREFIX/.vs-ready" ]; then
  echo "wine: creating prefix $WINEPREFIX" >&2
  mkdir -p "$WINEPREFIX"
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "$VS_WINE" wineboot --init >/dev/null 2>&1 || true
  else
    "$VS_WINE" wineboot --init >/dev/null 2>&1 || true
  fi
  wineserver -w || true
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine: prefix creation failed" >&2; exit 1; }
  touch "$WINEPREFIX/.vs-ready"
fi
