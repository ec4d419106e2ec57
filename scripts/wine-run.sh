#!/usr/bin/env bash
# Runs a Windows program under the checkout's private Wine prefix.
# Used as CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs .exe tests directly.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"
"$here/wine-prefix.sh" || exit 1
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$VS_WINE" "$@"
fi
exec "$VS_WINE" "$@"
