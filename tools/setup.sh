#!/usr/bin/env bash
# Installs what building, running and testing Pictova needs on a Debian machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake ninja-build make git pkg-config dpkg-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64
  xvfb x11-utils xdotool imagemagick
  libgl1-mesa-dri libglx-mesa0 mesa-utils
  cups cups-client cups-bsd cups-ipp-utils printer-driver-cups-pdf
  poppler-utils img2pdf libvips-tools nasm libjpeg-turbo-progs
  fonts-dejavu-core fonts-liberation fonts-wine
  python3 python3-pil
  googletest
  plasma-workspace-wallpapers
  time
  clang libclang-rt-14-dev libxml2-dev
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Source packages (libxml2 and libjpeg-turbo are built from Debian's sources for the cross toolchain):
# add deb-src to the existing Debian entries instead of naming any host.
enable_sources() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
    as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    return 0
  fi
  if [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee -a /etc/apt/sources.list >/dev/null
    return 0
  fi
  return 1
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

updated=0
if enable_sources; then updated=1; fi
if [ ${#missing[@]} -gt 0 ] || [ "$updated" -eq 1 ] || [ -z "$(ls /var/lib/apt/lists/ 2>/dev/null | grep -i Sources || true)" ]; then
  as_root apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
