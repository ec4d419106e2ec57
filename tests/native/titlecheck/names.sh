#!/usr/bin/env bash
# Names as Windows finds them, over folders made here (names in Shift-JIS
# bytes and names that differ only in case cannot be committed portably):
# the manual named in Start.ini found on disk as UTF-8 or as Shift-JIS bytes,
# and two names that differ only in letter case. Run over the native program
# and, with --wine, over titlecheck.exe under Wine.
#   names.sh [--wine] PROGRAM CLEAN_FIXTURE_FOLDER
set -u
wine=0
if [ "${1:-}" = --wine ]; then wine=1; shift; fi
program="$1"
clean="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d /tmp/titlecheck-names-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0

manual_sjis=$'\x90\xe0\x96\xbe\x8f\x91.txt' # 説明書.txt in Shift-JIS
manual_utf8='説明書.txt'

# A slower machine (the emulated guest) sets VS_TIME_FACTOR; every limit scales.
factor="${VS_TIME_FACTOR:-1}"
[[ "$factor" =~ ^[1-9][0-9]?$ ]] || factor=1

run() { # folder -> output in $out, exit code in $code
  local folder="$1"
  if [ "$wine" = 1 ]; then
    out="$(timeout $((60 * factor)) "$here/../../../scripts/wine-run.sh" "$program" --format json \
           "Z:${folder//\//\\}" 2>/dev/null)"
  else
    out="$(timeout $((20 * factor)) "$program" --format json "$folder" 2>/dev/null)"
  fi
  code=$?
}

# A Start.ini naming the manual 説明書.txt, in Shift-JIS.
manual_ini() {
  printf '[VeltaneStart Initial]\r\nTITLE_NAME=V\r\nSHORTCUT_NAME=V\r\nICON_NAME=game.ico\r\n' >Start.ini
  printf 'MANUAL_NAME=\x90\xe0\x96\xbe\x8f\x91.txt\r\nEXE_NAME=Veltane.exe\r\n' >>Start.ini
}

# case_of NAME EXIT WANTED UNWANTED SETUP: SETUP runs in a copy of the clean
# folder; WANTED must be in the JSON output, UNWANTED ("" for none) not.
case_of() {
  local name="$1" want_code="$2" want="$3" unwanted="$4" setup="$5"
  local folder="$work/$name"
  cp -r "$clean" "$folder"
  (cd "$folder" && eval "$setup")
  run "$folder"
  if [ "$code" -ne "$want_code" ] || [[ "$out" != *"$want"* ]] ||
     { [ -n "$unwanted" ] && [[ "$out" == *"$unwanted"* ]]; }; then
    echo "FAIL $name: exit $code (expected $want_code), expected $want${unwanted:+, not $unwanted}, in:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_of manual-utf8 0 '' 'name-in-shift-jis' \
  "manual_ini && mv manual.txt '$manual_utf8'"
case_of case-twins 1 \
  '"rule":"name-case-twins","message":"\"START.BMP\" and \"Start.bmp\" differ only in letter case' \
  '' 'cp Start.bmp START.BMP'
case_of case-twins-data-folder 1 \
  '"rule":"name-case-twins","message":"\"README.TXT\" and \"readme.txt\" differ only in letter case' \
  '' 'mkdir VELTANEDATA && mv Start.ini Start.bmp game.ico manual.txt VeltaneDelete.exe VELTANEDATA/ && echo a > VELTANEDATA/readme.txt && echo b > VELTANEDATA/README.TXT'

# A name in Shift-JIS bytes is found natively, with a note. Wine converts
# names of the machine as UTF-8, so titlecheck.exe under Wine meets such a
# name as Wine shows it; Windows itself stores names as text and has no such
# file. Under Wine the manual is then reported missing, which is what Wine
# itself would do for Start.exe.
if [ "$wine" = 0 ]; then
  case_of manual-sjis-bytes 0 \
    '"severity":"note","rule":"name-in-shift-jis","message":"MANUAL_NAME \"説明書.txt\" stands on this machine in its Shift-JIS bytes' \
    'ini-file-missing' "manual_ini && mv manual.txt '$manual_sjis'"
else
  case_of manual-sjis-bytes 2 '"rule":"ini-file-missing"' 'name-in-shift-jis' \
    "manual_ini && mv manual.txt '$manual_sjis'"
fi
echo "$failures failed"
[ "$failures" -eq 0 ]
