# Sourced: the private Wine environment of this checkout (prefix build/wine,
# or VS_WINEPREFIX: the i686 guest keeps its prefix on its own disk).
_vs_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VS_WINEPREFIX:-$_vs_root/build/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Code page 932 for the programs' Shift-JIS texts; LANG alone is not enough.
{ export LC_ALL=ja_JP.UTF-8; } 2>/dev/null
{ export LANG=ja_JP.UTF-8; } 2>/dev/null
# A kernel without 32-bit ELF support cannot start Wine's 32-bit loader; the
# tests then run the x86_64 build of the same sources under the 64-bit loader.
# VS_GUEST=1 takes that way on any machine, so that the i686 guest is used
# and measured where this machine could run 32-bit Wine itself.
if [ -z "${VS_WINE:-}" ]; then
  if [ "${VS_GUEST:-0}" != 1 ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    export VS_WINE=wine VS_TEST_ARCH=i686
  else
    export VS_WINE=/usr/lib/wine/wine64 VS_TEST_ARCH=x86_64
  fi
fi
unset _vs_root
