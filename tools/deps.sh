#!/usr/bin/env bash
# Builds libxml2 for the cross toolchain from Debian's source package, once per
# build tree: a finished install is kept and reused.
# Usage: tools/deps.sh DEPS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "${1:?usage: deps.sh DEPS_DIR}")
prefix="$deps/libxml2"
[ -f "$prefix/.done" ] && exit 0

mkdir -p "$deps/src"
cd "$deps/src"
if ! ls -d libxml2-*/ >/dev/null 2>&1; then
  apt-get source --download-only libxml2 >/dev/null 2>&1 || apt-get source --download-only libxml2
  dpkg-source -x libxml2_*.dsc >/dev/null 2>&1
fi
src=$(ls -d "$deps"/src/libxml2-*/ | head -n 1)

rm -rf "$deps/libxml2-build"
cmake -S "$src" -B "$deps/libxml2-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF \
  -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF \
  -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_THREADS=ON -DLIBXML2_WITH_THREAD_ALLOC=OFF >/dev/null
cmake --build "$deps/libxml2-build" >/dev/null
cmake --install "$deps/libxml2-build" >/dev/null
touch "$prefix/.done"
