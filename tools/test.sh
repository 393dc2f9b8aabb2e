#!/usr/bin/env bash
# Installs what is missing, builds Pictova and its tests, and runs every test under Wine.
set -euo pipefail
PICTOVA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${PICTOVA_BUILD:-$PICTOVA_ROOT/build}"
bash "$PICTOVA_ROOT/tools/setup.sh"
source "$PICTOVA_ROOT/tools/winenv.sh"
pictova_build
trap pictova_cleanup EXIT
# A fresh prefix for every run, inside the build tree.
rm -rf "$BUILD/wineprefix"
pictova_display private
pictova_printer
pictova_wine
cd "$BUILD"
ctest --output-on-failure -j "$jobs" "$@"
