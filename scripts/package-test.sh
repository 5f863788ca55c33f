#!/usr/bin/env bash
# Builds the Debian package from a build folder (default build/), unpacks it
# into an empty folder and runs what it holds: scripts/package-test.sh [BUILD_DIR]
# Installs what is missing from Debian's packages. Any failure fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
bash "$root/scripts/setup-debian.sh"

bash "$root/scripts/install-packages.sh" dpkg-dev desktop-file-utils

desktop-file-validate "$root/packaging/norvalt.desktop"
bash "$root/scripts/build.sh" "$build"
rm -f "$build"/norvalt_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/norvalt_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

# The dependencies are the Qt 6 runtime packages the programs link against.
depends=$(dpkg-deb --field "$deb" Depends)
for p in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qw "$p" <<<"$depends" || { echo "the package does not depend on $p" >&2; exit 1; }
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
# Exactly the programs, the desktop entry and the icon: no test program, no
# benchmark, no build step.
expected="usr/bin/norvalt
usr/bin/norvalt-media
usr/share/applications/norvalt.desktop
usr/share/icons/hicolor/128x128/apps/norvalt.png
usr/share/icons/hicolor/16x16/apps/norvalt.png
usr/share/icons/hicolor/24x24/apps/norvalt.png
usr/share/icons/hicolor/256x256/apps/norvalt.png
usr/share/icons/hicolor/32x32/apps/norvalt.png
usr/share/icons/hicolor/48x48/apps/norvalt.png
usr/share/icons/hicolor/64x64/apps/norvalt.png
usr/share/icons/hicolor/scalable/apps/norvalt.svg"
actual=$(cd "$unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [[ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]]; then
  echo "the package holds other files than expected:" >&2
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") >&2 || true
  exit 1
fi
desktop-file-validate "$unpacked/usr/share/applications/norvalt.desktop"

# The unpacked command-line tool: its help, and the example to CSV, back, and
# to the same CSV again (codes outside the coded tables come back as the
# default codes, so the CSV of the written file is the first one).
tool="$unpacked/usr/bin/norvalt-media"
"$tool" --help | grep -q "^usage: norvalt-media"
work="$unpacked/work"
mkdir -p "$work/back"
"$tool" convert "$root/examples/tran01" "$work/tran01.csv"
"$tool" convert "$work/tran01.csv" "$work/back/tran01"
"$tool" convert "$work/back/tran01" "$work/again.csv"
cmp "$work/tran01.csv" "$work/again.csv"
echo "unpacked norvalt-media: --help, and the example to CSV, back, and to the same CSV again: ok"
