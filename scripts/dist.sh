#!/usr/bin/env bash
# The bundle for makers: builds the shipped i686 programs (build/win32,
# optimised) and writes dist/veltane-start-VERSION.zip with the three
# programs, the makers' guide as HTML and Markdown, the example install
# folder, README.txt and SHA256SUMS. The same commit gives the same bytes
# anywhere: the zip's entries are sorted, their modes fixed and their time
# stamps the last commit's (SOURCE_DATE_EPOCH). Prints the zip's path, size
# and SHA-256.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
export LC_ALL=C.UTF-8 LANG=C.UTF-8
# Debian's Python: the zip must not depend on another interpreter's zlib.
py=/usr/bin/python3

version="$(head -n 1 VERSION)"
name="veltane-start-$version"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"

cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
      -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build build/win32 -j"$(nproc)" --target Start lexmend titlecheck sample_game \
      sample_uninstaller >&2
bin=build/win32/bin

stage="build/dist/$name"
rm -rf build/dist
mkdir -p "$stage/docs" "$stage/example"
cp "$bin/Start.exe" "$bin/lexmend.exe" "$bin/titlecheck.exe" "$stage/"

# The guide: GitHub-flavoured Markdown (its tables) rendered by cmark-gfm.
cp docs/makers.md "$stage/docs/makers.md"
template=scripts/dist/guide.html.in
{
  sed -e '/@BODY@/,$d' -e "s/@VERSION@/$version/" "$template"
  cmark-gfm --extension table --extension autolink --to html docs/makers.md
  sed -e '1,/@BODY@/d' "$template"
} >"$stage/docs/makers.html"

# The example install folder, as make demo lays it out.
cp examples/install-template/* "$stage/example/"
cp "$bin/Start.exe" "$bin/lexmend.exe" build/win32/examples/game/Veltane.exe \
   build/win32/examples/game/lexmend.dat build/win32/examples/uninstaller/VeltaneDelete.exe \
   "$stage/example/"

# README.txt with Windows line ends, for Notepad.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' scripts/dist/README.txt.in >"$stage/README.txt"

(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' '\0' |
   xargs -0 sha256sum >../SHA256SUMS && mv ../SHA256SUMS SHA256SUMS)

mkdir -p dist
zip="dist/$name.zip"
$py scripts/dist/zip.py "$stage" "$zip"
echo "bundle: $root/$zip"
echo "size:   $(stat -c %s "$zip") bytes"
echo "sha256: $(sha256sum "$zip" | cut -d' ' -f1)"
echo "commit: $(git rev-parse HEAD)"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: the checkout has uncommitted changes; this is not the bundle that commit builds"
fi
