#!/usr/bin/env bash
# Installs what is missing, builds Pictova and its tests, and runs every test under Wine.
set -euo pipefail
PICTOVA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${PICTOVA_BUILD:-$PICTOVA_ROOT/build}"
bash "$PICTOVA_ROOT/tools/setup.sh"
source "$PICTOVA_ROOT/tools/winenv.sh"
pictova_build
trap 'pictova_printer_remove; pictova_cleanup' EXIT
# Fresh prefixes for every run, inside the build tree: one set up as a template, copied for
# the tests that share this display and for each program that runs in a session of its own
# (tools/own_session.sh).
rm -rf "$BUILD"/wineprefix*
pictova_display private
pictova_printer
pictova_wine_template "$BUILD/wineprefix-template"
export WINEPREFIX="$BUILD/wineprefix"
pictova_wine_copy "$BUILD/wineprefix-template"
cd "$BUILD"
# The test programs mostly wait on windows, screens and other processes, so a machine of four
# cores or more runs at least eight at a time. On a smaller one each program that starts Pictova
# brings a Wine session, a display and Mesa's renderer of its own, and more of them than cores
# starve one another: there as many run at a time as there are cores. Those programs take a
# "session" each (tests/CMakeLists.txt), and two more tests may run beside them: the fuzzers,
# which run at the lowest priority and so only take the time the sessions leave idle, and the
# short programs that need no session of their own.
sessions=$(( jobs < 4 ? jobs : (jobs > 8 ? jobs : 8) ))
printf '{"version": {"major": 1, "minor": 0}, "local": [{"sessions": [{"id": "0", "slots": %d}]}]}\n' \
  "$sessions" > "$BUILD/ctest-resources.json"
status=0
ctest --output-on-failure -j "$(( sessions + 2 ))" --resource-spec-file "$BUILD/ctest-resources.json" "$@" ||
  status=$?
# A skipped test is no pass: the test programs print each skip with its reason
# (tests/support/test_main.cpp), and every one of them is listed here under its ctest test.
log="$BUILD/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
  awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 }
       /^Skipped test / { sub(/^Skipped test /, ""); sub(/\r$/, ""); skips[++n] = test ": " $0 }
       END {
         printf "\n%d skipped test%s%s\n", n, n == 1 ? "" : "s", n ? ":" : "."
         for (i = 1; i <= n; ++i) print "  " skips[i]
       }' "$log"
fi
exit "$status"
