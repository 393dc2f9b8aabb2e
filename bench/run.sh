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
