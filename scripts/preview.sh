#!/usr/bin/env bash
# Shows an install folder's panel under Wine as a Japanese Windows would, and
# saves it with its caption as build/preview/panel.png.
#   scripts/preview.sh [--tree <build tree>] [--no-check] <install folder>
# The folder itself is not touched: it is copied to build/preview/install and
# Start.exe runs there (the folder's own, else the one built here). The panel
# opens in a Wine virtual desktop, so that Wine draws the caption: on the
# user's display when DISPLAY is set (it stays until closed), otherwise on a
# private Xvfb display (closed once captured). Message boxes shown before the
# panel are saved as box-N.png and closed with their button.
# With --tree the programs of that tree are used and nothing is built. Before
# the panel, titlecheck reports what it finds in the folder (not with
# --no-check).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

tree=""
check=1
while [ $# -gt 1 ]; do
  case "$1" in
    --tree) tree="${2:?build tree}"; shift 2 ;;
    --no-check) check=0; shift ;;
    *) break ;;
  esac
done
dir="${1:-}"
if [ -z "$dir" ] || [ ! -d "$dir" ]; then
  echo "usage: make preview DIR=<install folder>   (not a folder: '${dir}')" >&2
  exit 2
fi
dir="$(cd "$dir" && pwd)"
out="$root/build/preview"
case "$dir/" in
  "$out/"*) echo "preview: $dir is the preview's own output; give the original folder" >&2; exit 2 ;;
esac

cd "$root"
if [ -z "$tree" ]; then
  scripts/setup.sh
  # Only what the preview runs: the launcher and titlecheck.
  tree="$(scripts/build-win32.sh Start titlecheck | tail -n 1)"
fi
tree="$(cd "$tree" && pwd)"
. scripts/wine-env.sh
scripts/wine-prefix.sh

# The PE machine of a program: 14c for i686, 8664 for x86_64.
pe_machine() {
  local at
  at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((at + 4)) -N2 "$1" | tr -d ' '
}

install="$out/install"
rm -rf "$install"
mkdir -p "$install"
cp -a "$dir/." "$install/"
want=14c
[ "$VS_TEST_ARCH" = x86_64 ] && want=8664
if [ -f "$install/Start.exe" ] && [ "$(pe_machine "$install/Start.exe")" = "$want" ]; then
  echo "preview: the folder's own Start.exe"
elif [ -f "$install/Start.exe" ]; then
  echo "preview: the folder's Start.exe cannot run under this machine's Wine ($VS_TEST_ARCH only);"
  echo "         using $tree/bin/Start.exe built from this checkout in its place"
  cp "$tree/bin/Start.exe" "$install/Start.exe"
else
  echo "preview: no Start.exe in the folder; using $tree/bin/Start.exe built from this checkout"
  cp "$tree/bin/Start.exe" "$install/Start.exe"
fi

winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
if [ "$check" = 1 ]; then
  echo "preview: titlecheck of $dir"
  "$VS_WINE" "$tree/bin/titlecheck.exe" --no-color "$(winpath "$dir")" </dev/null |
    sed 's/^/   /' || true
fi

probe="$out/preview_probe.exe"
if [ ! -f "$probe" ] || [ scripts/preview_probe.cpp -nt "$probe" ]; then
  LC_ALL=C "$VS_TEST_ARCH-w64-mingw32-g++" -std=c++17 -O2 -Wall -Wextra -static -mwindows \
    -o "$probe" scripts/preview_probe.cpp
fi

rm -f "$out"/panel.png "$out"/panel.bmp "$out"/box-*.png "$out"/box-*.bmp "$out"/report.txt
keep=0
[ -n "${DISPLAY:-}" ] && keep=1
# explorer's virtual desktop closes with the last program in it.
run=("$VS_WINE" explorer "/desktop=vs-preview-$$,800x600" "$(winpath "$probe")"
  "$(winpath "$install/Start.exe")" "$(winpath "$install")" "$(winpath "$out")" 30000 "$keep")
if [ "$keep" = 1 ]; then
  (cd "$install" && exec "${run[@]}") >/dev/null 2>&1 &
else
  (cd "$install" && exec timeout -k 5 90 xvfb-run -a -s "-screen 0 1024x768x24" "${run[@]}") \
    >/dev/null 2>&1 &
fi
pid=$!
# The probe's last word is a "capture:" or an "ended:" line.
for _ in $(seq 1 450); do
  grep -q '^\(capture\|ended\):' "$out/report.txt" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
[ "$keep" = 1 ] || wait "$pid" || true

for bmp in "$out"/box-*.bmp "$out"/panel.bmp; do
  [ -f "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
if [ ! -f "$out/report.txt" ]; then
  echo "preview: the preview did not run" >&2
  exit 1
fi
while IFS= read -r line; do
  case "$line" in
    box\ *) n=${line#box }; n=${n%%[ :]*}
            echo "preview: a message box came first and was closed with its button (box-$n.png):"
            echo "         ${line#*: }" ;;
    client:* | capture:*) ;;
    *) echo "preview: $line" ;;
  esac
done <"$out/report.txt"
if [ ! -f "$out/panel.png" ]; then
  echo "preview: no panel was captured" >&2
  exit 1
fi
width=$(sed -n 's/^client: \([0-9]*\) x.*/\1/p' "$out/report.txt")
echo "preview: panel saved as $out/panel.png"
echo "preview: client area $(sed -n 's/^client: //p' "$out/report.txt") pixels"
if [ -n "$width" ] && [ "$width" -lt 256 ]; then
  echo "preview: narrower than the 256-pixel picture area: the picture loses pixels at both sides"
fi
if [ "$keep" = 1 ]; then
  echo "preview: the panel stays open on $DISPLAY until it is closed"
  wait "$pid" || true
fi
