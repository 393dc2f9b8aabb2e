#!/usr/bin/env bash
# Installs what is missing, builds Pictova and starts it under Wine: on your display,
# or under Xvfb at 1024x600 with a screenshot written to build/screenshot.png.
set -euo pipefail
PICTOVA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${PICTOVA_BUILD:-$PICTOVA_ROOT/build}"
bash "$PICTOVA_ROOT/tools/setup.sh"
source "$PICTOVA_ROOT/tools/winenv.sh"
pictova_build
export WINEPREFIX="$BUILD/runprefix"
headless=no
[ -z "${DISPLAY:-}" ] && headless=yes
trap pictova_cleanup EXIT
pictova_display
pictova_wine

if [ "$headless" = no ]; then
  wine "$BUILD/Pictova.exe" "$@"
  exit 0
fi

wine "$BUILD/Pictova.exe" "$@" &
pid=$!
sleep "${PICTOVA_SCREENSHOT_DELAY:-8}"
import -window root "$BUILD/screenshot.png"
echo "Screenshot: $BUILD/screenshot.png"
kill "$pid" >/dev/null 2>&1 || true
wait "$pid" 2>/dev/null || true
