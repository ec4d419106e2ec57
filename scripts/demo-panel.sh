#!/usr/bin/env bash
# The launcher's part of the demo: lays out examples/install-template as a
# title's install folder (Start.exe, Start.ini in Shift-JIS, Start.bmp, the
# icon, the manual, the sample game with lexmend) and opens the panel under
# Wine. On the user's display the panel stays until it is closed; without a
# display it runs on a private Xvfb display and a screenshot of the panel is
# saved as a PNG, whose path is printed.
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
for f in "$tree/bin/lexmend.exe" "$tree/examples/game/Veltane.exe" "$tree/examples/game/lexmend.dat"; do
  if [ -f "$f" ]; then cp "$f" "$install_dir/"; fi
done
echo "== Start.exe in $install_dir"

if [ -n "${DISPLAY:-}" ]; then
  echo "   the panel opens on $DISPLAY; Play starts the sample game, Cancel closes it"
  (cd "$install_dir" && "$VS_WINE" Start.exe)
  exit 0
fi

shot="$root/build/demo/panel.png"
rm -f "$shot"
title="$(LC_ALL=C sed -n 's/^TITLE_NAME=//p' examples/install-template/Start.ini | tr -d '\r' | iconv -f CP932 -t UTF-8)"
# On a private display: wait until the window titled as the panel is mapped,
# then capture that window alone.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  cd "$1"
  "$VS_WINE" Start.exe &
  pid=$!
  for _ in $(seq 1 100); do
    sleep 0.2
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$3\"" | awk "{print \$1}" | head -n 1)
    if [ -n "$id" ]; then
      sleep 1 # let it paint the picture
      import -window "$id" "$2"
      break
    fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$install_dir" "$shot" "$title" 2>/dev/null
if [ -f "$shot" ]; then
  echo "   screenshot of the panel: $shot"
else
  echo "   the panel did not appear" >&2
  exit 1
fi
