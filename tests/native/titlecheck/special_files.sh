#!/usr/bin/env bash
# Names that the programs read, given to something that is no regular file or
# to a file far too large: each case must end at once with its finding (or
# exit code 3), never hang. Run over the native program and, with --wine,
# over titlecheck.exe under Wine; FIFOs and links cannot be committed, so the
# folders are made here.
#   special_files.sh [--wine] PROGRAM CLEAN_FIXTURE_FOLDER
set -u
wine=0
if [ "${1:-}" = --wine ]; then wine=1; shift; fi
program="$1"
clean="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d /tmp/titlecheck-special-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0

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

# case NAME FILE RULE SETUP...: SETUP runs in a copy of the clean folder.
case_of() {
  local name="$1" file="$2" rule="$3"
  shift 3
  local folder="$work/$name"
  cp -r "$clean" "$folder"
  (cd "$folder" && eval "$*")
  run "$folder"
  local want="$file\",\"line\":1,\"column\":1,\"severity\":\"error\",\"rule\":\"$rule\""
  if [ "$code" -ne 2 ] || [[ "$out" != *"$want"* ]]; then
    echo "FAIL $name: exit $code, expected $want in:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_of fifo-ini Start.ini not-a-file 'rm Start.ini && mkfifo Start.ini'
case_of fifo-bmp Start.bmp not-a-file 'rm Start.bmp && mkfifo Start.bmp'
case_of fifo-script lexmend.dat not-a-file 'rm lexmend.dat && mkfifo lexmend.dat'
case_of zero-script lexmend.dat not-a-file 'rm lexmend.dat && ln -s /dev/zero lexmend.dat'
case_of folder-script lexmend.dat not-a-file 'rm lexmend.dat && mkdir lexmend.dat'
case_of folder-ini Start.ini not-a-file 'rm Start.ini && mkdir Start.ini'
case_of large-bmp Start.bmp file-too-large 'truncate -s 65M Start.bmp'
case_of large-script lexmend.dat file-too-large 'truncate -s 65M lexmend.dat'

# The install folder itself a FIFO: it cannot be read, exit code 3.
mkfifo "$work/fifo-folder"
run "$work/fifo-folder"
if [ "$code" -ne 3 ]; then
  echo "FAIL fifo-folder: exit $code, expected 3"
  failures=$((failures + 1))
else
  echo "ok   fifo-folder"
fi

[ "$failures" -eq 0 ]
