# Sourced: the compile cache of the test and Windows builds, where ccache is
# installed. A fresh clone in another folder hits the objects of the last one:
# paths under the checkout are hashed relative to it, and the folder a
# debugging build ran in is not hashed. The shipped programs' second build
# (check-reproducible.sh) turns the cache off, so the bundle's bytes are still
# shown to come from the sources alone.
if command -v ccache >/dev/null 2>&1 && [ "${VS_CCACHE:-1}" != 0 ]; then
  CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  export CCACHE_BASEDIR CCACHE_NOHASHDIR=1
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vs-ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-3G}"
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
