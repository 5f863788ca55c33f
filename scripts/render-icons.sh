#!/usr/bin/env bash
# Renders the icon's PNG sizes from packaging/icons/norvalt.svg (after the
# drawing changes); needs rsvg-convert (apt-get install librsvg2-bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$root/packaging/icons/norvalt.svg" -o "$root/packaging/icons/norvalt-$size.png"
done
