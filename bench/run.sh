#!/usr/bin/env bash
# Builds Pictova's benchmarks and runs them under Wine. Prints one line per figure:
#   name: value unit
set -euo pipefail
PICTOVA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${PICTOVA_BUILD:-$PICTOVA_ROOT/build}"
bash "$PICTOVA_ROOT/tools/setup.sh" >&2
source "$PICTOVA_ROOT/tools/winenv.sh"
pictova_build >&2
export WINEPREFIX="$BUILD/benchprefix"
trap pictova_cleanup EXIT
pictova_display private
pictova_wine

out="$BUILD/bench-out"
rm -rf "$out"; mkdir -p "$out"
# Real photographs: the largest JPEG of each of Debian's Plasma wallpapers.
mapfile -t photos < <(bash "$PICTOVA_ROOT/tools/sample-photos.sh" 12)
winpaths=()
for p in "${photos[@]}"; do winpaths+=("Z:${p//\//\\}"); done

wine "$BUILD/bench/foundation_bench.exe" "Z:${out//\//\\}" "${winpaths[@]}" | tr -d '\r' | tee "$out/foundation.txt"
# Frames of the 3-D scene on Wine's Direct3D over Mesa's llvmpipe (a software rasteriser).
wine "$BUILD/bench/scene_bench.exe" "Z:${BUILD//\//\\}\\Pictova.exe" | tr -d '\r' | tee "$out/scene.txt"
# Scanning and sorting the file list of a 10,000-file folder (made in the prefix's temporary folder).
wine "$BUILD/bench/file_list_bench.exe" | tr -d '\r' | tee "$out/file_list.txt"
# Paging while the page loader builds slow cards, and the cards kept over a long list.
wine "$BUILD/bench/paging_bench.exe" "Z:${BUILD//\//\\}\\Pictova.exe" | tr -d '\r' | tee "$out/paging.txt"
# The viewer: a wallpaper scaled to 5120 x 2880 opened full screen, paging, contrast on 12 MP.
wine "$BUILD/bench/viewer_bench.exe" "Z:${BUILD//\//\\}\\Pictova.exe" "Z:${out//\//\\}" "${winpaths[@]:0:3}" | tr -d '\r' | tee "$out/viewer.txt"
# Frames of the slideshow during each transition effect.
wine "$BUILD/bench/slideshow_bench.exe" "Z:${BUILD//\//\\}\\Pictova.exe" | tr -d '\r' | tee "$out/slideshow.txt"

# Albums of 50 and 300 photos: open (until the first spread is drawn) and save, against reading
# and copying the same file under Wine; each size in its own process, so the memory peak is its
# own. The album is left in $out, and the host's cp and cat take the same file for comparison.
# The goals are set against the host's tools: save at most 2x cp (album_save_N_vs_cp_ratio) and
# open at most 3x cat (album_open_N_vs_cat_ratio); the ratios to the same copy and read under
# Wine are printed beside them. The host's tools are timed by the shell's own clock
# (EPOCHREALTIME), so that starting a clock program is not counted as copying.
for n in 50 300; do
  wine "$BUILD/bench/album_bench.exe" "Z:${BUILD//\//\\}\\Pictova.exe" "$n" "Z:${out//\//\\}\\album-$n.album" |
    tr -d '\r' | tee -a "$out/album.txt"
  best_cp=""; best_cat=""
  for _ in 1 2 3; do
    rm -f "$out/album-copy.album"
    start=${EPOCHREALTIME/[.,]/}; cp "$out/album-$n.album" "$out/album-copy.album"; t=$(( ${EPOCHREALTIME/[.,]/} - start ))
    if [ -z "$best_cp" ] || [ "$t" -lt "$best_cp" ]; then best_cp=$t; fi
    start=${EPOCHREALTIME/[.,]/}; cat "$out/album-$n.album" > /dev/null; t=$(( ${EPOCHREALTIME/[.,]/} - start ))
    if [ -z "$best_cat" ] || [ "$t" -lt "$best_cat" ]; then best_cat=$t; fi
  done
  save_ms=$(awk -v k="album_save_${n}_time:" '$1 == k {print $2}' "$out/album.txt")
  open_ms=$(awk -v k="album_open_${n}_time:" '$1 == k {print $2}' "$out/album.txt")
  awk -v t="$best_cp" -v n="$n" 'BEGIN { printf "album_cp_%s_time: %.1f ms\n", n, t / 1000 }'
  awk -v t="$best_cat" -v n="$n" 'BEGIN { printf "album_cat_%s_time: %.1f ms\n", n, t / 1000 }'
  awk -v a="$save_ms" -v b="$best_cp" -v n="$n" 'BEGIN { printf "album_save_%s_vs_cp_ratio: %.2f x\n", n, (b > 0 ? a * 1000 / b : 0) }'
  awk -v a="$open_ms" -v b="$best_cat" -v n="$n" 'BEGIN { printf "album_open_%s_vs_cat_ratio: %.2f x\n", n, (b > 0 ? a * 1000 / b : 0) }'
  rm -f "$out/album-copy.album" "$out/album-$n.album"
done

# img2pdf on the same files, for comparison with our PDF export.
best=""
for _ in 1 2 3; do
  start=$(date +%s%N)
  img2pdf --pagesize A4 --imgsize A4 -o "$out/img2pdf.pdf" "${photos[@]}" 2>/dev/null
  t=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
done
ours_ms=$(awk '/^pdf_export_time:/ {print $2}' "$out/foundation.txt")
ours_size=$(awk '/^pdf_export_size:/ {print $2}' "$out/foundation.txt")
ref_size=$(stat -c %s "$out/img2pdf.pdf")
echo "img2pdf_time: $best ms"
echo "img2pdf_size: $ref_size bytes"
awk -v a="$ours_ms" -v b="$best" 'BEGIN { printf "pdf_export_time_ratio_vs_img2pdf: %.2f x\n", (b > 0 ? a / b : 0) }'
awk -v a="$ours_size" -v b="$ref_size" 'BEGIN { printf "pdf_export_size_ratio_vs_img2pdf: %.4f x\n", a / b }'

# A page of photo cards against vipsthumbnail making 256-pixel thumbnails of the same 16 photos
# (the 12 wallpapers, repeated); both decode JPEG files scaled down in the DCT.
mapfile -t page < <(bash "$PICTOVA_ROOT/tools/sample-photos.sh" 16)
[ "${#page[@]}" -gt 0 ] || { echo "no wallpaper photos (plasma-workspace-wallpapers)" >&2; exit 1; }
while [ "${#page[@]}" -lt 16 ]; do page+=("${page[@]:0:$((16 - ${#page[@]}))}"); done
thumbs="$out/thumbs"
mkdir -p "$thumbs/in" "$thumbs/out"
pagepaths=()
for i in "${!page[@]}"; do
  # Distinct names, so that every thumbnail gets a file of its own.
  ln -sf "${page[$i]}" "$thumbs/in/p$i.jpg"
  pagepaths+=("Z:${page[$i]//\//\\}")
done
wine "$BUILD/bench/cards_bench.exe" "Z:${BUILD//\//\\}\\Pictova.exe" "${pagepaths[@]}" | tr -d '\r' | tee "$out/cards.txt"
best=""
for _ in 1 2 3; do
  rm -f "$thumbs"/out/*
  start=$(date +%s%N)
  vipsthumbnail -s 256 -o "$thumbs/out/%s.jpg" "$thumbs"/in/p*.jpg 2>/dev/null
  t=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
done
cards_ms=$(awk '/^cards_16_photos_time:/ {print $2}' "$out/cards.txt")
echo "vipsthumbnail_16_photos_time: $best ms"
awk -v a="$cards_ms" -v b="$best" 'BEGIN { printf "cards_vs_vipsthumbnail_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'

# The thumbnail grid list's thumbnails of the same 16 photos, against the cards.
wine "$BUILD/bench/thumbs_bench.exe" "Z:${BUILD//\//\\}\\Pictova.exe" "${pagepaths[@]}" | tr -d '\r' | tee "$out/thumbs.txt"
thumbs_ms=$(awk '/^thumb_grid_16_photos_time:/ {print $2}' "$out/thumbs.txt")
awk -v a="$thumbs_ms" -v b="$cards_ms" 'BEGIN { printf "thumb_grid_vs_cards_ratio: %.2f x\n", (b > 0 ? a / b : 0) }'
