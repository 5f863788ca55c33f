#!/usr/bin/env bash
# Cross-builds the layers without a window (text, media, journal, validation, tools)
# and their tests for 64-bit Windows with Debian's mingw-w64, then runs the
# tests under wine: scripts/windows-test.sh [BUILD_DIR] (default build-windows/).
# Installs what is missing from Debian's packages. Any failure fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-windows"}

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64)
bash "$root/scripts/install-packages.sh" "${packages[@]}"

# The spreadsheet layer's libraries, built for Windows from Debian's sources
# into a folder outside the checkout (kept between runs).
export NORVALT_WINDOWS_DEPS=${NORVALT_WINDOWS_DEPS:-$HOME/.cache/norvalt/windows-deps}
bash "$root/scripts/windows-deps.sh" "$NORVALT_WINDOWS_DEPS"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
start=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DNORVALT_BUILD_UI=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
echo "cross-build: $((SECONDS - start)) s"

# wine keeps its Windows in a folder of the build's own; the first start makes
# it (wineboot), which takes a while once.
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
start=$SECONDS
wineboot --init >/dev/null 2>&1 || true
echo "wine prefix ready: $((SECONDS - start)) s"

start=$SECONDS
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)")
echo "tests under wine: $((SECONDS - start)) s"

# The command-line tool itself: its help, and the example file to CSV and back.
out="$build/wine-check"
rm -rf "$out"
mkdir -p "$out/back"
tool="$build/tools/norvalt-media.exe"
wine "$tool" --help | grep -q "^usage: norvalt-media"
wine "$tool" convert "$root/examples/tran01" "$out/tran01.csv"
wine "$tool" convert "$out/tran01.csv" "$out/back/tran01"
wine "$tool" convert "$out/back/tran01" "$out/again.csv"
# Codes outside the coded tables come back as the default codes, so the
# written file is the export of the grid, and its CSV is the first one again.
cmp "$out/tran01.csv" "$out/again.csv"
# The same through a workbook: the libraries built for Windows write and read it.
mkdir -p "$out/from-xlsx"
wine "$tool" convert "$root/examples/tran01" "$out/tran01.xlsx"
wine "$tool" convert "$out/tran01.xlsx" "$out/from-xlsx/tran01"
cmp "$out/back/tran01" "$out/from-xlsx/tran01"
echo "norvalt-media.exe: --help, and the example to CSV, back, and to the same CSV again; to a workbook and back: ok"
