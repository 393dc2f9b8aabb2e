#!/usr/bin/env bash
# Builds the libraries Pictova links (libxml2 and libjpeg-turbo) for the cross toolchain from
# Debian's source packages, once per build tree: a finished install is kept and reused.
# Usage: tools/deps.sh DEPS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "${1:?usage: deps.sh DEPS_DIR}")

# Unpacks Debian's source package NAME under $deps/src once; prints the source folder.
debian_source() {
  local name=$1
  mkdir -p "$deps/src"
  (
    cd "$deps/src"
    if ! ls -d "$name"-*/ >/dev/null 2>&1; then
      apt-get source --download-only "$name" >/dev/null 2>&1 || apt-get source --download-only "$name" >&2
      dpkg-source -x "$name"_*.dsc >/dev/null 2>&1
    fi
  )
  ls -d "$deps"/src/"$name"-*/ | head -n 1
}

# Configures, builds and installs with CMake into $deps/NAME, then marks it done.
cmake_install() {
  local name=$1 src=$2
  shift 2
  rm -rf "$deps/$name-build"
  cmake -S "$src" -B "$deps/$name-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/$name" "$@" >/dev/null
  cmake --build "$deps/$name-build" >/dev/null
  cmake --install "$deps/$name-build" >/dev/null
  touch "$deps/$name/.done"
}

if [ ! -f "$deps/libxml2/.done" ]; then
  cmake_install libxml2 "$(debian_source libxml2)" \
    -DBUILD_SHARED_LIBS=OFF \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_LZMA=OFF \
    -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_PROGRAMS=OFF \
    -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
    -DLIBXML2_WITH_THREADS=ON -DLIBXML2_WITH_THREAD_ALLOC=OFF
fi

# The photo cards decode JPEG files scaled down in the DCT; the SIMD code needs nasm.
if [ ! -f "$deps/libjpeg-turbo/.done" ]; then
  simd=OFF
  command -v nasm >/dev/null 2>&1 && simd=ON
  cmake_install libjpeg-turbo "$(debian_source libjpeg-turbo)" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DWITH_SIMD="$simd" -DCMAKE_ASM_NASM_COMPILER=nasm
fi
