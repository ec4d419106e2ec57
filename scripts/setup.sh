#!/usr/bin/env bash
# Installs what the build and the tests need, and only what is missing.
set -euo pipefail

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# --guest: only the tools that make the i686 guest's image, so that the test
# command can start making it while the rest is installed.
guest_only=0
[ "${1:-}" = --guest ] && guest_only=1

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

if [ "$guest_only" = 1 ]; then
  for p in qemu-system-x86 mmdebstrap cpio kmod e2fsprogs; do
    have_pkg "$p" || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    echo "setup: installing ${need[*]} (the guest's image)"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  fi
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  updated=0
fi

# fonts-wine: Wine's own faces; without Marlett the caption buttons show as
# letters. The prefix set-up (wine-prefix.sh) links them in. The bundle (make
# dist): cmark-gfm renders the guide, python3-pefile reads the programs'
# version resources, unzip unpacks it for its check. ccache keeps the test
# builds' objects for the next run (scripts/ccache-env.sh).
for p in g++-mingw-w64-i686 mingw-w64-i686-dev g++-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine32:i386 wine64 xvfb xauth \
         fonts-ipafont-gothic fonts-wine cmake googletest clang libclang-rt-14-dev imagemagick \
         libbenchmark-dev locales make g++ git python3 ccache \
         qemu-system-x86 mmdebstrap cpio kmod e2fsprogs cmark-gfm python3-pefile unzip; do
  have_pkg "$p" || need+=("$p")
done
# npm for the SARIF validator below; a machine may have it from another
# package of Node.js, so the command is what counts.
command -v npm >/dev/null || need+=(npm)

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Wine converts file names through the Unix locale: without a Japanese UTF-8
# locale, no file or folder with a Japanese name can be made under Wine.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

# The SARIF validator the tests run over every log titlecheck writes, at a
# fixed version, in the build tree. The Linux package holds the program; the
# main package is only a launcher for it.
sarif_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/tools/sarif-multitool-5.7.0"
sarif_tool="$sarif_dir/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
if [ "$(uname -m)" = x86_64 ] && [ ! -x "$sarif_tool" ]; then
  echo "setup: installing the SARIF validator (@microsoft/sarif-multitool 5.7.0) from npm"
  mkdir -p "$sarif_dir"
  npm install --prefix "$sarif_dir" --no-audit --no-fund --loglevel=error \
    @microsoft/sarif-multitool@5.7.0 @microsoft/sarif-multitool-linux@5.7.0 >/dev/null
  chmod u+x "$sarif_tool"
fi
