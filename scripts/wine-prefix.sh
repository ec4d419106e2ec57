#!/usr/bin/env bash
# Creates the private Wine prefix once and brings its fonts to the current
# level (both idempotent; a prefix made by an older checkout is brought up too).
set -eu
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-env.sh"

# Raise this when the font step below changes, so that kept prefixes redo it.
fonts_marker="$WINEPREFIX/.vs-fonts-1"
wine_font_dir=/usr/share/wine/fonts

[ -f "$WINEPREFIX/.vs-ready" ] && [ -f "$fonts_marker" ] && exit 0

mkdir -p "$WINEPREFIX"
# Tests start several programs at once; one of them does the work.
exec 9>"$WINEPREFIX/.vs-prefix.lock"
flock 9

if [ ! -f "$WINEPREFIX/.vs-ready" ]; then
  echo "wine: creating prefix $WINEPREFIX" >&2
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "$VS_WINE" wineboot --init >/dev/null 2>&1 || true
  else
    "$VS_WINE" wineboot --init >/dev/null 2>&1 || true
  fi
  wineserver -w || true
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine: prefix creation failed" >&2; exit 1; }
  touch "$WINEPREFIX/.vs-ready"
fi

if [ ! -f "$fonts_marker" ]; then
  echo "wine: mapping the dialog fonts in $WINEPREFIX" >&2
  # This Wine does not read its own fonts (Tahoma, Marlett for the caption
  # buttons, ...) from where the distribution puts them; the prefix's Fonts
  # folder is read, so they are linked there.
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  if [ -d "$wine_font_dir" ]; then
    for f in "$wine_font_dir"/*; do
      [ -e "$fonts/${f##*/}" ] || ln -s "$f" "$fonts/${f##*/}"
    done
  fi
  # The faces a Japanese Windows draws dialogs with, replaced by the IPA
  # faces of the same kind: proportional for the P and UI faces. regedit
  # reads the names only from a UTF-16 file.
  reg="$WINEPREFIX/.vs-fonts.reg"
  {
    printf '\xff\xfe'
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
      '"ＭＳ Ｐゴシック"="IPAPGothic"' \
      '"ＭＳ ゴシック"="IPAGothic"' \
      '"MS PGothic"="IPAPGothic"' \
      '"MS Gothic"="IPAGothic"' \
      '"MS UI Gothic"="IPAPGothic"' | iconv -f UTF-8 -t UTF-16LE
  } >"$reg"
  "$VS_WINE" regedit /S "$(printf 'Z:%s' "$reg" | tr / '\\')" >/dev/null 2>&1 || {
    echo "wine: the font mapping could not be imported" >&2
    exit 1
  }
  # The server regedit started must be gone before anyone starts a
  # persistent one (the test run does, and refuses a second server).
  wineserver -w || true
  # Without Wine's fonts the step is not done yet: set-up may install them later.
  if [ -d "$wine_font_dir" ]; then touch "$fonts_marker"; fi
fi
