#!/usr/bin/env bash
# The launcher's part of the demo: lays out examples/install-template as a
# title's install folder (Start.exe, Start.ini in Shift-JIS, Start.bmp, the
# icon, the manual, the sample game with lexmend, a stand-in uninstaller),
# checks it with titlecheck and opens the panel under
# Wine. On the user's display the panel stays until it is closed; without a
# display it runs on a private Xvfb display and a screenshot of the panel with
# its caption is saved as a PNG, whose path is printed.
#   scripts/demo-panel.sh <build tree>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tree="${1:?build tree}"
. scripts/wine-env.sh

install_dir=build/demo/install
rm -rf "$install_dir"
mkdir -p "$install_dir"
cp examples/install-template/Start.ini examples/install-template/Start.bmp \
   examples/install-template/game.ico examples/install-template/manual.txt "$install_dir/"
cp "$tree/bin/Start.exe" "$install_dir/"
for f in "$tree/bin/lexmend.exe" "$tree/examples/game/Veltane.exe" "$tree/examples/game/lexmend.dat" \
         "$tree/examples/uninstaller/VeltaneDelete.exe"; do
  if [ -f "$f" ]; then cp "$f" "$install_dir/"; fi
done
echo "== titlecheck $install_dir"
# Its last line counts what it found ("no findings" for a clean folder).
"$VS_WINE" "$tree/bin/titlecheck.exe" "Z:$(pwd | tr / '\\')\\build\\demo\\install" </dev/null |
  sed 's/^/   /' || true
echo "== Start.exe in $install_dir"

if [ -n "${DISPLAY:-}" ]; then
  echo "   the panel opens on $DISPLAY; Play starts the sample game, Cancel closes it"
  (cd "$install_dir" && "$VS_WINE" Start.exe)
  exit 0
fi

# On a private display the panel opens in a Wine virtual desktop, so that Wine
# draws its caption, and is captured and closed (scripts/preview.sh).
shot="$root/build/demo/panel.png"
rm -f "$shot"
if scripts/preview.sh --tree "$tree" --no-check "$install_dir" | sed 's/^/   /' &&
   cp build/preview/panel.png "$shot"; then
  echo "   screenshot of the panel: $shot"
else
  echo "   the panel did not appear" >&2
  exit 1
fi
