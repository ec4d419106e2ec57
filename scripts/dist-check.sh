#!/usr/bin/env bash
# Checks the bundle of make dist as a maker gets it: unpacks it, checks
# SHA256SUMS and the zip's entries, reads each program's version resource,
# then runs the bundled programs under 32-bit Wine (here where this machine
# runs it, else in the i686 guest): scripts/dist-run.sh. --no-run leaves the
# programs' run out (the test command runs it in the guest's own job).
#   scripts/dist-check.sh [--no-run] [BUNDLE.zip]   (default: dist/veltane-start-VERSION.zip)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
run=1
if [ "${1:-}" = --no-run ]; then
  run=0
  shift
fi
version="$(head -n 1 VERSION)"
zip="${1:-dist/veltane-start-$version.zip}"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"

unpacked=build/dist-check
rm -rf "$unpacked"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
bundle="$root/$unpacked/veltane-start-$version"
echo "   unpacked $zip into $unpacked"
(cd "$bundle" && sha256sum --quiet --strict -c SHA256SUMS)
echo "   SHA256SUMS: $(wc -l <"$bundle/SHA256SUMS") files, each as listed"
/usr/bin/python3 scripts/dist/check.py "$zip" "$bundle" "$version"

if [ "$run" = 0 ]; then
  echo "   the bundled programs were not run here"
  exit 0
fi
LC_ALL=C.UTF-8 cmake --build build/win32 --target e2e_bundle_tests >/dev/null
if [ "$(. scripts/wine-env.sh && echo "$VS_TEST_ARCH")" = i686 ]; then
  scripts/dist-run.sh
else
  scripts/guest/run.sh --results build/guest/dist-check -- scripts/dist-run.sh
fi
