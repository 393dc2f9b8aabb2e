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

# A new user sees photos at once: the first run fills My Pictures with real photographs.
pictures="$WINEPREFIX/drive_c/users/$(id -un)/Pictures"
if [ ! -f "$BUILD/runprefix/.samples" ]; then
  mkdir -p "$pictures/Samples"
  while read -r photo; do
    name=$(echo "$photo" | cut -d/ -f5)
    cp "$photo" "$pictures/Samples/$name.jpg"
  done < <(bash "$PICTOVA_ROOT/tools/sample-photos.sh" 12)
  touch "$BUILD/runprefix/.samples"
fi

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
