# Sourced by the test, run and bench scripts: the build, a Wine prefix, a display and a printer.
# Expects PICTOVA_ROOT and BUILD to be set.

jobs=$(nproc 2>/dev/null || echo 2)

# Extra arguments are CMake settings (-DNAME=VALUE), applied to an existing build tree too.
pictova_build() {
  bash "$PICTOVA_ROOT/tools/deps.sh" "$BUILD/deps"
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$PICTOVA_ROOT" -B "$BUILD" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$PICTOVA_ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  elif [ $# -gt 0 ]; then
    cmake -S "$PICTOVA_ROOT" -B "$BUILD" "$@" >/dev/null
  fi
  cmake --build "$BUILD" -j "$jobs"
}

# A display: the user's when there is one (unless asked for a private one), else Xvfb at the tablet's size.
pictova_display() {
  local want_private=${1:-no}
  if [ -n "${DISPLAY:-}" ] && [ "$want_private" = no ]; then return 0; fi
  local fd_file; fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  PICTOVA_XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$fd_file")"
  rm -f "$fd_file"
}

# A Wine prefix of our own; booted quietly, with a wineserver kept running so that
# Wine's services do not hold ctest's output pipe.
pictova_wine() {
  export WINEPREFIX="${WINEPREFIX:-$BUILD/wineprefix}"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 </dev/null || true
    # Wine links the profile's Pictures, Documents and Desktop to the home folder; our
    # prefixes keep them inside, so nothing the program or its tests write lands in $HOME.
    local link
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm -f "$link"; mkdir -p "$link"; fi
    done
  fi
  # Tahoma, the skin's face, is in every Windows' Fonts folder; Wine ships it (fonts-wine)
  # but does not install it into a prefix (also one made before this step existed).
  if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf" ]; then
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  # Up before the next line (it puts itself in the background once it listens).
  wineserver -p >/dev/null 2>&1 </dev/null || true
  # The faces a Windows tablet has: Tahoma comes with Wine (fonts-wine); the others map to
  # the metric-compatible Liberation faces. A prefix copied from one set up here has them.
  if ! grep -q '"Courier New"="Liberation Mono"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    local fonts='HKCU\Software\Wine\Fonts\Replacements'
    wine reg add "$fonts" /v 'Microsoft Sans Serif' /d 'Tahoma' /f >/dev/null 2>&1 </dev/null || true
    wine reg add "$fonts" /v 'Arial' /d 'Liberation Sans' /f >/dev/null 2>&1 </dev/null || true
    wine reg add "$fonts" /v 'Times New Roman' /d 'Liberation Serif' /f >/dev/null 2>&1 </dev/null || true
    wine reg add "$fonts" /v 'Courier New' /d 'Liberation Mono' /f >/dev/null 2>&1 </dev/null || true
  fi
  # There is no window manager: Wine waits two seconds for one whenever a window it hands to one
  # goes away, and it hands it every window as large as the screen, as each upload pop-up is.
  # The upload tests open and close dozens of them, so their program keeps its windows to itself.
  if ! grep -qF 'upload_tests.exe\\X11 Driver' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\AppDefaults\upload_tests.exe\X11 Driver' /v Managed /d N /f \
      >/dev/null 2>&1 </dev/null || true
  fi
}

# A prefix set up by pictova_wine in DIR, to be copied by pictova_wine_copy: its wineserver is
# ended, so that its registry is on disk and nothing changes it while it is copied.
pictova_wine_template() {
  export WINEPREFIX="$1"
  pictova_wine
  wineserver -k >/dev/null 2>&1 </dev/null || true
  wineserver -w >/dev/null 2>&1 </dev/null || true
}

# WINEPREFIX made afresh as a copy of the prefix TEMPLATE (quicker than booting one), then
# started as pictova_wine starts any prefix: with a wineserver of its own.
pictova_wine_copy() {
  rm -rf "$WINEPREFIX"
  cp -a "$1" "$WINEPREFIX"
  pictova_wine
  # Wine's services start with the prefix's first program and live as long as its wineserver:
  # started here, they do not hold the output pipe of the first test that runs in it.
  wine wineboot >/dev/null 2>&1 </dev/null || true
}

# cups-pdf queues that Wine's spooler lists; each puts its jobs, as job_<id>-<title>...pdf, in a
# folder of its own (its own cups-pdf settings, named after the queue's device). PictovaPDF
# serves the foundation's and the print dialog's tests; the print run's tests have PictovaRun to
# themselves, and PictovaFail, which they stop, make refuse jobs and remove, is made afresh for
# every run; the viewer's and the album editor's end-to-end tests, which run beside those, have
# PictovaViewer and PictovaAlbum, so that each test knows the job that comes out is its own.
# The queues and their folders carry a tag of the build tree, so that test runs of two trees on
# one machine neither reset each other's queues nor catch each other's jobs; a run removes its
# tree's queues when it ends (pictova_printer_remove).
# Wine lists the queues that exist when a program starts.
pictova_pdf_queue() {
  local queue=$1 device=$2 out=/var/spool/cups-pdf/$2 fresh=${3:-no}
  as_root mkdir -p "$out"
  as_root chmod 1777 "$out"
  printf 'Out %s\nAnonDirName %s\nLabel 1\nUserUMask 0000\n' "$out" "$out" |
    as_root tee "/etc/cups/cups-pdf-$device.conf" >/dev/null
  if [ "$fresh" = fresh ] || ! lpstat -v "$queue" 2>/dev/null | grep -q "cups-pdf:/$device"; then
    local ppd; ppd=$(ls /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
    as_root lpadmin -p "$queue" -E -v "cups-pdf:/$device" ${ppd:+-P "$ppd"} >/dev/null 2>&1 || true
  fi
  as_root cupsenable "$queue" >/dev/null 2>&1 || true
  as_root cupsaccept "$queue" >/dev/null 2>&1 || true
}

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

pictova_printer() {
  local tag; tag=$(printf %s "$BUILD" | md5sum | cut -c1-8)
  export PICTOVA_PRINTER="PictovaPDF-$tag"
  export PICTOVA_PRINT_OUT=/var/spool/cups-pdf/pictova-$tag
  export PICTOVA_RUN_PRINTER="PictovaRun-$tag"
  export PICTOVA_RUN_PRINT_OUT=/var/spool/cups-pdf/pictovarun-$tag
  export PICTOVA_FAIL_PRINTER="PictovaFail-$tag"
  export PICTOVA_VIEWER_PRINTER="PictovaViewer-$tag"
  export PICTOVA_VIEWER_PRINT_OUT=/var/spool/cups-pdf/pictovaviewer-$tag
  export PICTOVA_ALBUM_PRINTER="PictovaAlbum-$tag"
  export PICTOVA_ALBUM_PRINT_OUT=/var/spool/cups-pdf/pictovaalbum-$tag
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    as_root /usr/sbin/cupsd >/dev/null 2>&1 || true
    for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
  fi
  pictova_pdf_queue "$PICTOVA_PRINTER" "pictova-$tag"
  pictova_pdf_queue "$PICTOVA_RUN_PRINTER" "pictovarun-$tag"
  pictova_pdf_queue "$PICTOVA_FAIL_PRINTER" "pictovafail-$tag" fresh
  pictova_pdf_queue "$PICTOVA_VIEWER_PRINTER" "pictovaviewer-$tag"
  pictova_pdf_queue "$PICTOVA_ALBUM_PRINTER" "pictovaalbum-$tag"
}

# Removes the queues pictova_printer made for this tree, their settings and their PDFs.
pictova_printer_remove() {
  local tag; tag=$(printf %s "$BUILD" | md5sum | cut -c1-8)
  local device
  for device in pictova pictovarun pictovafail pictovaviewer pictovaalbum; do
    as_root rm -rf "/etc/cups/cups-pdf-$device-$tag.conf" "/var/spool/cups-pdf/$device-$tag"
  done
  local queue
  for queue in PictovaPDF PictovaRun PictovaFail PictovaViewer PictovaAlbum; do
    as_root lpadmin -x "$queue-$tag" >/dev/null 2>&1 || true
  done
}

pictova_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${PICTOVA_XVFB_PID:-}" ] && kill "$PICTOVA_XVFB_PID" >/dev/null 2>&1 || true
}
