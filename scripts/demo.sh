#!/usr/bin/env bash
# The demo: installs what is missing, builds the programs and runs the sample
# game under Wine. The game shows its menus, starts lexmend.exe, and shows them
# again as lexmend.dat has rewritten them in its memory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh
tree="$(scripts/build-win32.sh | tail -n 1)"
. scripts/wine-env.sh
scripts/wine-prefix.sh

# Runs a Windows program on the user's display, or on a private Xvfb display.
wine_run() {
  if [ -n "${DISPLAY:-}" ]; then
    "$VS_WINE" "$@"
  else
    xvfb-run -a -s "-screen 0 1024x768x24" "$VS_WINE" "$@"
  fi
}

# The sample game's folder as a game would ship it: the game, lexmend.exe and
# the game's lexmend.dat (Shift-JIS).
game_dir=build/demo/game
mkdir -p "$game_dir"
cp "$tree/examples/game/Veltane.exe" "$tree/examples/game/lexmend.dat" "$tree/bin/lexmend.exe" \
   "$game_dir/"

echo "== Sample game with lexmend ($game_dir)"
# The game writes Shift-JIS; the terminal reads UTF-8.
wine_run "$game_dir/Veltane.exe" /auto | iconv -f CP932 -t UTF-8

# The launcher's panel over the same programs, in an install folder made from
# examples/install-template.
scripts/demo-panel.sh "$tree"
