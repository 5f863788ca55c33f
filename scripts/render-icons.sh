#!/usr/bin/env bash
# Renders the icon's PNG sizes from packaging/icons/norvalt.svg (after the
# drawing changes); needs rsvg-convert (apt-get install librsvg2-bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$root/packaging/icons/norvalt.svg" -o "$root/packaging/icons/norvalt-$size.png"
done
# The Windows icon (norvalt.ico, for norvalt.exe and its shortcut) holds the
# same PNGs as they stand, which Windows reads from an icon file.
python3 - "$root/packaging/icons" <<'PY'
import struct, sys, pathlib
folder = pathlib.Path(sys.argv[1])
sizes = [16, 24, 32, 48, 64, 128, 256]
images = [(folder / f"norvalt-{s}.png").read_bytes() for s in sizes]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, data in zip(sizes, images):
    out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
(folder / "norvalt.ico").write_bytes(out + b"".join(images))
PY
