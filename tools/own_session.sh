#!/usr/bin/env bash
# Runs one test program in a session of its own, so that the programs that put windows on the
# screen, capture it or start Pictova (one runs per Wine session) can run side by side: an Xvfb
# display at the tablet's size, and a Wine prefix with its own wineserver, copied from the
# prefix tools/test.sh set up (build/wineprefix-template), or booted when there is none.
# Usage: tools/own_session.sh BUILD NAME PROGRAM [ARGUMENTS...]   (PROGRAM runs under Wine)
set -euo pipefail
PICTOVA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$1
name=$2
shift 2
source "$PICTOVA_ROOT/tools/winenv.sh"
trap pictova_cleanup EXIT
pictova_display private
export WINEPREFIX="$BUILD/wineprefix-$name"
if [ -f "$BUILD/wineprefix-template/system.reg" ]; then
  pictova_wine_copy "$BUILD/wineprefix-template"
else
  rm -rf "$WINEPREFIX"
  pictova_wine
fi
status=0
wine "$@" || status=$?
exit "$status"
