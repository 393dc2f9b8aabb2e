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

# The screenshot is taken once the program has drawn its first frame, which it marks in a
# file (PICTOVA_TEST_MARK_FILE, foundation/test_seams.h); a busy machine may take long.
marks="$BUILD/run-marks.txt"
rm -f "$marks"
PICTOVA_TEST_MARK_FILE="Z:${marks//\//\\}" wine "$BUILD/Pictova.exe" "$@" &
pid=$!
limit="${PICTOVA_FIRST_FRAME_LIMIT:-180}"
waited=0
until grep -q '^first-frame$' "$marks" 2>/dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "Pictova ended before it drew its first frame" >&2
    exit 1
  fi
  if [ "$waited" -ge "$((limit * 10))" ]; then
    echo "No first frame after ${limit} s; taking the screenshot anyway" >&2
    break
  fi
  sleep 0.1
  waited=$((waited + 1))
done
# The frame reaches the X server right after it is presented; the cards' pictures follow
# from the page loader.
sleep "${PICTOVA_SCREENSHOT_DELAY:-2}"
import -window root "$BUILD/screenshot.png"
echo "Screenshot: $BUILD/screenshot.png"
kill "$pid" >/dev/null 2>&1 || true
wait "$pid" 2>/dev/null || true
