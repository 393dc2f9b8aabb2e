#!/usr/bin/env bash
# Builds Pictova's benchmarks and runs them under Wine. Prints one line per figure:
#   name: value unit
# Usage: bench/run.sh [PATTERN]: with a pattern (an extended regular expression), only the
# benchmarks whose label matches it run, e.g. bench/run.sh '^tab_switch$'.
set -euo pipefail
PICTOVA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${PICTOVA_BUILD:-$PICTOVA_ROOT/build}"
bash "$PICTOVA_ROOT/tools/setup.sh" >&2
source "$PICTOVA_ROOT/tools/winenv.sh"
pictova_build >&2
cmake --build "$BUILD" -j "$jobs" --target benchmarks >&2
export WINEPREFIX="$BUILD/benchprefix"
trap 'pictova_printer_remove; pictova_cleanup' EXIT
pictova_display private
pictova_printer
pictova_wine

out="$BUILD/bench-out"
rm -rf "$out"; mkdir -p "$out"
program="Z:${BUILD//\//\\}\\Pictova.exe"

# Each benchmark runs to its end or for at most this long; one that fails or hangs is named on
# standard error, and the others still run. The script's exit status is 1 when any failed.
bench_limit="${PICTOVA_BENCH_LIMIT:-1200}"
failed=()
fail() {
  echo "bench/run.sh: $1: $2" >&2
  failed+=("$1")
}
# run_bench_as LABEL NAME ARGUMENTS...: runs bench/NAME_bench.exe; its figures go to standard
# output and to $out/LABEL.txt.
only="${1:-}"
run_bench_as() {
  local label=$1 name=$2; shift 2
  local status=0
  if [ -n "$only" ] && ! [[ $label =~ $only ]]; then return 0; fi
  timeout "$bench_limit" wine "$BUILD/bench/${name}_bench.exe" "$@" | tr -d '\r' | tee "$out/$label.txt" || status=$?
  if [ "$status" -eq 124 ]; then
    fail "$label" "still running after ${bench_limit} s; stopped"
  elif [ "$status" -ne 0 ]; then
    fail "$label" "ended with exit status $status (its reason, if it gave one, is above)"
  elif ! grep -q ': ' "$out/$label.txt"; then
    fail "$label" "printed no figures"
  fi
}
# run_bench NAME ARGUMENTS...: the same, into $out/NAME.txt.
run_bench() { run_bench_as "$1" "$@"; }
# The value of a figure a benchmark printed; empty when it printed none.
figure() { [ -f "$out/$1.txt" ] && awk -v name="$2:" '$1 == name {print $2}' "$out/$1.txt" || true; }

# Real photographs: the largest JPEG of each of Debian's Plasma wallpapers.
mapfile -t photos < <(bash "$PICTOVA_ROOT/tools/sample-photos.sh" 12)
winpaths=()
for p in "${photos[@]}"; do winpaths+=("Z:${p//\//\\}"); done
[ "${#photos[@]}" -gt 0 ] || echo "bench/run.sh: no wallpaper photos (plasma-workspace-wallpapers)" >&2

run_bench foundation "Z:${out//\//\\}" "${winpaths[@]}"
# The Picasa upload of 20 wallpapers (in turn) to the tests' loopback peer against curl posting
# the same bodies in the same run (goal: services_upload_vs_curl_ratio at least 0.8), and the
# upload's peak working-set growth beside the largest photo (the body is streamed); then the
# same for Facebook's upload (goal: facebook_upload_vs_curl_ratio at least 0.8).
run_bench services "${winpaths[@]}"
# The same Picasa upload as a user makes it in Pictova.exe: 20 wallpapers (in turn) tapped into the
# upload picker's tray, then the accounts dialog, the service choice, the log-in, the album choice
# and the run to the finished pop-up, touched through xdotool, against the loopback peer. Goals:
# the longest GUI-thread step (upload_dialogs_gui_longest_step; the program's own waits, printed
# as upload_dialogs_gui_left_out_*, are not in it) under 100 ms; the peak working set during the
# run within the largest photo and a few MB of the resting one (upload_dialogs_peak_growth beside
# upload_dialogs_largest_photo); upload_dialogs_vs_curl_ratio at least 0.8. Each dialog change
# that hides a window carries Wine's 2 s wait for a window manager (bench/upload_bench.cpp).
run_bench_as upload upload "$program" "${winpaths[@]}"
# The storage hand-off's staging copy of 20 wallpapers (in turn) into its own folder against cp of
# the same files in the same run (goal: storage_staging_vs_cp_ratio at most 1.5).
run_bench storage "${winpaths[@]}"
# Frames of the 3-D scene on Wine's Direct3D over Mesa's llvmpipe (a software rasteriser).
run_bench scene "$program"
# Scanning and sorting the file list of a 10,000-file folder (made in the prefix's temporary folder).
run_bench file_list
# Paging while the page loader builds slow cards, and the cards kept over a long list.
run_bench paging "$program"
# The program left alone on the browse screen, in the viewer, in a slideshow between changes and
# paused, and in an album book at rest: its CPU use while idle (goal for the slideshow and the
# book: below 10 % of one core), and its memory over a minute of the paused show (goal: within 2 %).
run_bench idle "$program" "${winpaths[@]:0:3}"
# The viewer: a wallpaper scaled to 5120 x 2880 opened full screen, paging, contrast on 12 MP.
run_bench viewer "$program" "Z:${out//\//\\}" "${winpaths[@]:0:3}"
# Frames of the slideshow during each transition effect.
run_bench slideshow "$program"
# Frames of the album book while its pages turn by themselves (goals: frame wall time within the
# 15 ms budget, the longest gap between frames while turning under 50 ms).
run_bench book "$program"
# A long show of the 12 wallpapers with each effect, each in its own process: the resident memory
# after 20 and after 300 photo changes (goal: slideshow_memory_growth_* at most 1.1 x).
for effect in cut push iris mosaic random; do
  run_bench_as "slideshow_memory_$effect" slideshow_memory "$program" "$effect" "${winpaths[@]}"
done

# Albums of 50 and 300 photos: open (until the first spread is drawn) and save, against reading
# and copying the same file under Wine; each size in its own process, so the memory peak is its
# own. The album is left in $out, and the host's cp and cat take the same file for comparison.
# The goals are set against the host's tools: save at most 2x cp (album_save_N_vs_cp_ratio) and
# open at most 3x cat (album_open_N_vs_cat_ratio); the ratios to the same copy and read under
# Wine are printed beside them. The host's tools are timed by the shell's own clock
# (EPOCHREALTIME), so that starting a clock program is not counted as copying.
for n in 50 300; do
  run_bench_as "album_$n" album "$program" "$n" "Z:${out//\//\\}\\album-$n.album"
  if [ ! -f "$out/album-$n.album" ]; then
    echo "bench/run.sh: no album of $n photos to compare with cp and cat" >&2
    continue
  fi
  best_cp=""; best_cat=""
  for _ in 1 2 3; do
    rm -f "$out/album-copy.album"
    start=${EPOCHREALTIME/[.,]/}; cp "$out/album-$n.album" "$out/album-copy.album"; t=$(( ${EPOCHREALTIME/[.,]/} - start ))
    if [ -z "$best_cp" ] || [ "$t" -lt "$best_cp" ]; then best_cp=$t; fi
    start=${EPOCHREALTIME/[.,]/}; cat "$out/album-$n.album" > /dev/null; t=$(( ${EPOCHREALTIME/[.,]/} - start ))
    if [ -z "$best_cat" ] || [ "$t" -lt "$best_cat" ]; then best_cat=$t; fi
  done
  save_ms=$(figure "album_$n" "album_save_${n}_time")
  open_ms=$(figure "album_$n" "album_open_${n}_time")
  awk -v t="$best_cp" -v n="$n" 'BEGIN { printf "album_cp_%s_time: %.1f ms\n", n, t / 1000 }'
  awk -v t="$best_cat" -v n="$n" 'BEGIN { printf "album_cat_%s_time: %.1f ms\n", n, t / 1000 }'
  if [ -n "$save_ms" ] && [ -n "$open_ms" ]; then
    awk -v a="$save_ms" -v b="$best_cp" -v n="$n" 'BEGIN { printf "album_save_%s_vs_cp_ratio: %.2f x\n", n, (b > 0 ? a * 1000 / b : 0) }'
    awk -v a="$open_ms" -v b="$best_cat" -v n="$n" 'BEGIN { printf "album_open_%s_vs_cat_ratio: %.2f x\n", n, (b > 0 ? a * 1000 / b : 0) }'
  fi
  rm -f "$out/album-copy.album" "$out/album-$n.album"
done

# The album editor: a wallpaper dropped on a page's slot until the spread is drawn again; and
# the editor opened on an album of 50 photos until its first spread is drawn, set against the
# album file's own open to its first spread (goal: at most 2x).
run_bench editor "$program" "${winpaths[@]:0:1}"
editor_open_ms=$(figure editor editor_open_50_first_spread)
album_open_ms=$(figure album_50 album_open_50_time)
if [ -n "$editor_open_ms" ] && [ -n "$album_open_ms" ]; then
  awk -v a="$editor_open_ms" -v b="$album_open_ms" 'BEGIN { printf "editor_open_50_vs_album_open_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
fi

# The shortest of three runs of a command, in milliseconds; empty when a run fails.
best_of_three_ms() {
  local best="" start t
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || return 0
    t=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

# img2pdf on the same files, for comparison with our PDF export.
ours_ms=$(figure foundation pdf_export_time)
ours_size=$(figure foundation pdf_export_size)
best=$(best_of_three_ms img2pdf --pagesize A4 --imgsize A4 -o "$out/img2pdf.pdf" "${photos[@]}")
if [ -z "$best" ]; then
  fail img2pdf "could not make the comparison PDF"
elif [ -z "$ours_ms" ] || [ -z "$ours_size" ]; then
  echo "bench/run.sh: no PDF export figures to compare with img2pdf" >&2
else
  ref_size=$(stat -c %s "$out/img2pdf.pdf")
  echo "img2pdf_time: $best ms"
  echo "img2pdf_size: $ref_size bytes"
  awk -v a="$ours_ms" -v b="$best" 'BEGIN { printf "pdf_export_time_ratio_vs_img2pdf: %.2f x\n", (b > 0 ? a / b : 0) }'
  awk -v a="$ours_size" -v b="$ref_size" 'BEGIN { printf "pdf_export_size_ratio_vs_img2pdf: %.4f x\n", a / b }'
fi

# The album's export of a 20-page album on A4 at 300 ppi, as JPEG files and as a PDF, each in its
# own process (time until it reports its end, and the memory it added at its peak); and the PDF
# writer alone on the JPEG export's page files against img2pdf on the same files (goal: at most
# 0.5 x).
export_pages="$out/album-export"
rm -rf "$export_pages"
run_bench_as album_export_jpeg album_export "$program" jpeg "Z:${export_pages//\//\\}"
run_bench_as album_export_pdf album_export "$program" pdf "Z:${export_pages//\//\\}-pdf"
writer_ms=$(figure album_export_jpeg album_export_pdf_writer_time)
if [ -n "$writer_ms" ] && compgen -G "$export_pages/page*.jpg" >/dev/null; then
  best=$(best_of_three_ms img2pdf --pagesize A4 --imgsize A4 -o "$out/album-export-img2pdf.pdf" "$export_pages"/page*.jpg)
  if [ -z "$best" ]; then
    fail img2pdf_album_export "could not make the comparison PDF of the exported pages"
  else
    echo "album_export_img2pdf_time: $best ms"
    awk -v a="$writer_ms" -v b="$best" 'BEGIN { printf "album_export_pdf_writer_vs_img2pdf_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
  fi
fi
rm -rf "$export_pages" "$export_pages-pdf" "$out/album-export-img2pdf.pdf"

# Ten photos printed through Wine's spooler into the PictovaRun queue of cups-pdf, until the
# spooler has the job, against the same photos made one PDF by img2pdf and handed to CUPS by lp
# (until lp returns: CUPS has the job).
if [ "${#photos[@]}" -ge 10 ]; then
  run_bench print "$PICTOVA_RUN_PRINTER" "${winpaths[@]:0:10}"
  img2pdf_lp() {
    img2pdf --pagesize A4 --imgsize A4 -o "$out/print-img2pdf.pdf" "${photos[@]:0:10}" &&
      lp -d "$PICTOVA_RUN_PRINTER" -t img2pdf "$out/print-img2pdf.pdf"
  }
  best=$(best_of_three_ms img2pdf_lp)
  ours_ms=$(figure print print_10_photos_until_spooled)
  if [ -z "$best" ]; then
    fail print_lp "img2pdf and lp could not hand the photos to CUPS"
  elif [ -n "$ours_ms" ]; then
    echo "print_10_photos_img2pdf_lp_time: $best ms"
    awk -v a="$ours_ms" -v b="$best" 'BEGIN { printf "print_10_photos_vs_img2pdf_lp_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
  fi
else
  fail print "fewer than 10 wallpaper photos"
fi

# The print dialog's opening with one and with six printers listed, against the spooler calls it
# makes (the printers enumerated, the chosen one's device context) alone in the same run (goal: at
# most 1.5 times). This tree's queues and any others CUPS has.
run_bench print_dialog "$program"

# The save-as screen from the viewer and from the export dialog, in a folder of the wallpapers,
# until its path bar and every card are drawn (goal: within 300 ms).
save_as_folder="$out/save-as"
mkdir -p "$save_as_folder"
for from in viewer export_dialog; do
  run_bench_as "save_as_$from" save_as "$program" "Z:${save_as_folder//\//\\}" "$from" "${winpaths[@]}"
done
rm -rf "$save_as_folder"

# A page of photo cards made by the page loader on its threads (and on one, for comparison)
# against vipsthumbnail making 256-pixel thumbnails of the same 16 photos (the 12 wallpapers,
# repeated); both decode JPEG files scaled down in the DCT. The goal holds on two cores too
# (taskset -c 0,1 bash bench/run.sh '^cards$'): cards_vs_vipsthumbnail_ratio at most 0.5 x, and
# while the cards come in with frames drawn every 15 ms, cards_16_photos_max_frame_gap under
# 50 ms (cards_idle_max_frame_gap, frames with no cards to make, is the machine's own spread).
mapfile -t page < <(bash "$PICTOVA_ROOT/tools/sample-photos.sh" 16)
if [ "${#page[@]}" -eq 0 ]; then
  fail cards_bench "no wallpaper photos (plasma-workspace-wallpapers) to make cards of"
else
  while [ "${#page[@]}" -lt 16 ]; do page+=("${page[@]:0:$((16 - ${#page[@]}))}"); done
  thumbs="$out/thumbs"
  mkdir -p "$thumbs/in" "$thumbs/out"
  pagepaths=()
  for i in "${!page[@]}"; do
    # Distinct names, so that every thumbnail gets a file of its own.
    ln -sf "${page[$i]}" "$thumbs/in/p$i.jpg"
    pagepaths+=("Z:${page[$i]//\//\\}")
  done
  run_bench cards "$program" "${pagepaths[@]}"
  # Beside the times, the processor time each used (the card builders' against vipsthumbnail's
  # user and system time), which other work on a shared machine changes far less.
  best=""; best_cpu=""
  for _ in 1 2 3; do
    rm -f "$thumbs"/out/*
    start=$(date +%s%N)
    cpu=$( { TIMEFORMAT='%U %S'; time vipsthumbnail -s 256 -o "$thumbs/out/%s.jpg" "$thumbs"/in/p*.jpg 2>/dev/null; } 2>&1 ) || break
    t=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    c=$(awk '{ printf "%d", ($1 + $2) * 1000 }' <<< "$cpu")
    if [ -z "$best_cpu" ] || [ "$c" -lt "$best_cpu" ]; then best_cpu=$c; fi
  done
  cards_ms=$(figure cards cards_16_photos_time)
  cards_cpu_ms=$(figure cards cards_16_photos_builders_cpu_time)
  if [ -z "$best" ]; then
    fail vipsthumbnail "could not make the comparison thumbnails"
  elif [ -n "$cards_ms" ]; then
    echo "vipsthumbnail_16_photos_time: $best ms"
    awk -v a="$cards_ms" -v b="$best" 'BEGIN { printf "cards_vs_vipsthumbnail_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
    echo "vipsthumbnail_16_photos_cpu_time: $best_cpu ms"
    awk -v a="$cards_cpu_ms" -v b="$best_cpu" \
      'BEGIN { printf "cards_vs_vipsthumbnail_cpu_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
  fi

  # Leaving the album editor by its photo viewer tab, in the program started on a folder of the
  # same 16 photos: the tap until the browse screen's first frame (goal: 200 ms) and until its
  # last card shows (goal: no longer than the cards figure); and the editor, opened by the album
  # tab, until its last panel is drawn.
  run_bench tab_switch "$program" "${pagepaths[@]}"
  last_card_ms=$(figure tab_switch viewer_tab_last_card)
  if [ -n "$last_card_ms" ] && [ -n "$cards_ms" ]; then
    awk -v a="$last_card_ms" -v b="$cards_ms" 'BEGIN { printf "viewer_tab_last_card_vs_cards_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
  fi

  # The thumbnail grid list's thumbnails of the same 16 photos, against the cards.
  run_bench thumbs "$program" "${pagepaths[@]}"
  thumbs_ms=$(figure thumbs thumb_grid_16_photos_time)
  if [ -n "$thumbs_ms" ] && [ -n "$cards_ms" ]; then
    awk -v a="$thumbs_ms" -v b="$cards_ms" 'BEGIN { printf "thumb_grid_vs_cards_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
  fi
fi

# The rotate screen's OK: 20 camera-size JPEGs (4032 x 3024 with EXIF, made from the wallpapers by
# Debian's python3 and Pillow) turned a quarter turn clockwise by our code, and the same files by
# jpegtran -rotate 90 -copy all, in the same run: the best of three rounds' time and the most memory
# of both (ours: what a round added to the process; jpegtran: the largest resident size of one), their
# ratios (goal: time at most 1.5 x), and whether pixels and EXIF come out as jpegtran's (ours also
# makes the EXIF size tags say the turned size, which jpegtran leaves as they were).
rotate_vs_jpegtran() {
  local folder="$out/rotate" helper="$PICTOVA_ROOT/bench/rotate_photos.py"
  rm -rf "$folder"; mkdir -p "$folder"
  if ! /usr/bin/python3 "$helper" make "$folder/source" 20 "${photos[@]}"; then
    fail rotate "could not make the photos"
    return
  fi
  mkdir -p "$folder/ours"
  local paths=() p
  for p in "$folder"/source/*.jpg; do paths+=("Z:${p//\//\\}"); done
  run_bench rotate "Z:${folder//\//\\}\\ours" "${paths[@]}"
  /usr/bin/python3 "$helper" jpegtran "$folder/source" "$folder/jpegtran" | tee "$out/jpegtran.txt"
  local ours_ms ours_mb ref_ms ref_mb
  ours_ms=$(figure rotate rotate_20_photos_time); ours_mb=$(figure rotate rotate_peak_memory)
  ref_ms=$(figure jpegtran jpegtran_rotate_20_photos_time); ref_mb=$(figure jpegtran jpegtran_rotate_peak_memory)
  if [ -n "$ours_ms" ] && [ -n "$ref_ms" ]; then
    awk -v a="$ours_ms" -v b="$ref_ms" 'BEGIN { printf "rotate_vs_jpegtran_time_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
    awk -v a="$ours_mb" -v b="$ref_mb" 'BEGIN { printf "rotate_vs_jpegtran_memory_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
    /usr/bin/python3 "$helper" compare "$folder/ours" "$folder/jpegtran"
  fi
  rm -rf "$folder"
}
if [ "${#photos[@]}" -gt 0 ] && { [ -z "$only" ] || [[ rotate =~ $only ]]; }; then
  rotate_vs_jpegtran
fi

# The whole program in a long show, as a user runs it: Pictova.exe started on a folder of the 12
# wallpapers (its last folder in the settings), the first card held and the browse screen's play
# button tapped (xdotool), the default delay (1 s) and effect (cut). Its resident memory (VmRSS of
# its process, read twice a second) swings by up to 100 MB within a change while a photo is being
# made, so each figure is the least of the readings over the ten slides from the 20th and from the
# 300th (slides counted by the program's "slide" marks, PICTOVA_TEST_MARK_FILE); the peak of the
# whole run (VmHWM) is printed beside them. Unlike the slideshow_memory figures this has the browse
# screen behind the show, the real timers and the frame loop. Goal: program_slideshow_memory_growth
# at most 1.1 x. About six minutes; the settings it sets are removed after it.
program_slideshow_memory() {
  local folder="$out/program-photos" marks="$out/program-marks.txt" key='HKCU\Software\TAVO\Pictova'
  mkdir -p "$folder"
  local i=10 p
  for p in "${photos[@]}"; do cp "$p" "$folder/p$i.jpg"; i=$((i + 1)); done
  wine reg add "$key" /v LastPath /d "Z:${folder//\//\\}\\" /f >/dev/null 2>&1
  wine reg add "$key" /v LastDelayTime /t REG_DWORD /d 22 /f >/dev/null 2>&1
  wine reg add "$key" /v LastEffect /t REG_DWORD /d 26 /f >/dev/null 2>&1
  rm -f "$marks"
  PICTOVA_TEST_MARK_FILE="Z:${marks//\//\\}" wine "$BUILD/Pictova.exe" >/dev/null 2>&1 &
  local launched=$! started=$SECONDS pid=""
  until grep -q '^first-frame$' "$marks" 2>/dev/null; do
    if [ $((SECONDS - started)) -gt 180 ]; then
      kill "$launched" 2>/dev/null || true
      fail program_slideshow_memory "no first frame"
      return
    fi
    sleep 0.5
  done
  for p in $(pgrep -f 'Pictova\.exe'); do
    if tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then pid=$p; fi
  done
  [ -n "$pid" ] || { fail program_slideshow_memory "no Pictova.exe process of this prefix"; return; }
  sleep 10  # the first page's cards
  # A long press selects the first card without opening it; then the play button.
  xdotool mousemove 137 220 sleep 0.1 mousedown 1 sleep 1.2 mouseup 1 sleep 0.5 \
    mousemove 773 570 sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
  local slides=0 rss few="" many="" peak=""
  started=$SECONDS
  while kill -0 "$pid" 2>/dev/null && [ $((SECONDS - started)) -lt "$bench_limit" ] && [ "$slides" -lt 310 ]; do
    slides=$(grep -c '^slide$' "$marks" 2>/dev/null || true)
    rss=$(awk '$1 == "VmRSS:" {print $2}' "/proc/$pid/status" 2>/dev/null)
    peak=$(awk '$1 == "VmHWM:" {print $2}' "/proc/$pid/status" 2>/dev/null)
    if [ -n "$rss" ] && [ "${slides:-0}" -ge 20 ] && [ "${slides:-0}" -lt 30 ]; then
      if [ -z "$few" ] || [ "$rss" -lt "$few" ]; then few=$rss; fi
    fi
    if [ -n "$rss" ] && [ "${slides:-0}" -ge 300 ] && [ "${slides:-0}" -lt 310 ]; then
      if [ -z "$many" ] || [ "$rss" -lt "$many" ]; then many=$rss; fi
    fi
    sleep 0.5
  done
  kill "$pid" "$launched" 2>/dev/null || true
  wait "$launched" 2>/dev/null || true
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  rm -rf "$folder"
  if [ -z "$few" ] || [ -z "$many" ] || [ "${slides:-0}" -lt 310 ]; then
    fail program_slideshow_memory "the show made ${slides:-0} slides of 310"
    return
  fi
  awk -v a="$few" -v b="$many" -v c="$peak" 'BEGIN {
    printf "program_slideshow_memory_20: %.1f MB\n", a / 1024
    printf "program_slideshow_memory_300: %.1f MB\n", b / 1024
    printf "program_slideshow_memory_growth: %.2f x\n", (a > 0 ? b / a : 0)
    printf "program_slideshow_memory_peak: %.1f MB\n", c / 1024 }'
}
if [ "${#photos[@]}" -gt 0 ] && { [ -z "$only" ] || [[ program_slideshow_memory =~ $only ]]; }; then
  program_slideshow_memory
fi

if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench/run.sh: failed: ${failed[*]}" >&2
  exit 1
fi
