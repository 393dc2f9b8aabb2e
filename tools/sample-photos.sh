#!/usr/bin/env bash
# Lists up to N real photographs from Debian's plasma-workspace-wallpapers (the package
# also holds drawn artwork, left out here): the largest JPEG of each photograph.
set -euo pipefail
n=${1:-12}
for name in BytheWater ColdRipple ColorfulCups DarkestHour EveningGlow FallenLeaf Grey Kite OneStandsOut Path summer_1am Volna; do
  find "/usr/share/wallpapers/$name" -name '*.jpg' -printf '%s %p\n' 2>/dev/null | sort -rn | head -n 1 | cut -d' ' -f2-
done | head -n "$n"
