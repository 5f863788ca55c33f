#!/usr/bin/env bash
# The whole program for 64-bit Windows: cross-builds it and every test binary
# with Debian's mingw-w64 against a static Qt built from Debian's own source
# (scripts/windows-qt.sh, cached outside the checkout), runs every test under
# wine through ctest, checks norvalt-media.exe on the example, then builds the
# installer and installs, runs and uninstalls it under wine
# (scripts/windows-installer-test.sh):
#   scripts/windows-test.sh [--plain] [BUILD_DIR]      (default build-windows/)
# --plain builds and tests only the layers without Qt (text, media, journal,
# validation, sheets, tools): no Qt build, no installer.
# Installs what is missing from Debian's packages. Any failure fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ui=ON
if [[ ${1:-} == --plain ]]; then
  ui=OFF
  shift
fi
build=${1:-"$root/build-windows"}
mkdir -p "$build"
build=$(cd "$build" && pwd)

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64)
if [[ $ui == ON ]]; then
  # The fonts the Linux tests use, handed to the Windows build as well; Qt's
  # Traditional Chinese texts, built into the toolkit; NSIS
  # for the installer; Xvfb for the installed program's real window.
  packages+=(fonts-arphic-uming fonts-liberation fonts-dejavu-core nsis xvfb xauth qt6-translations-l10n)
fi
bash "$root/scripts/install-packages.sh" "${packages[@]}"

# The spreadsheet layer's libraries, built for Windows from Debian's sources
# into a folder outside the checkout (kept between runs); the project's
# toolchain file adds that folder to where it finds packages.
export NORVALT_WINDOWS_DEPS=${NORVALT_WINDOWS_DEPS:-$HOME/.cache/norvalt/windows-deps}
start=$SECONDS
bash "$root/scripts/windows-deps.sh" "$NORVALT_WINDOWS_DEPS"
echo "windows-deps.sh: $NORVALT_WINDOWS_DEPS ($((SECONDS - start)) s)"

# Libraries built for Windows from source, each by its own script that prints
# the folder it installed into (last line): their folders become the search
# path of the cross-build. A further library is one more line here.
deps=()
if [[ $ui == ON ]]; then
  deps+=("$root/scripts/windows-qt.sh")
fi
prefixes=()
for dep in "${deps[@]}"; do
  start=$SECONDS
  prefix=$(bash "$dep" | tail -1)
  prefixes+=("$prefix")
  echo "$(basename "$dep"): $prefix ($((SECONDS - start)) s)"
done

# The project's toolchain, with those folders added to where it finds packages.
toolchain="$build/toolchain.cmake"
{
  echo "include(\"$root/cmake/mingw-w64-x86_64.cmake\")"
  for prefix in "${prefixes[@]}"; do
    echo "list(APPEND CMAKE_FIND_ROOT_PATH \"$prefix\")"
  done
} > "$toolchain"
prefix_path=$(IFS=';'; echo "${prefixes[*]}")

# wine keeps its Windows in a folder of the build's own; the first start makes
# it (wineboot), which takes a while once. The build runs norvalt-formc in it.
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
start=$SECONDS
wineboot --init >/dev/null 2>&1 || true
echo "wine prefix ready: $((SECONDS - start)) s"

# ccache, with paths taken relative to the checkout, so that a fresh clone
# elsewhere (CI's) finds what an earlier build of the same sources left.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
fi
start=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DNORVALT_BUILD_UI="$ui" "${launcher[@]}" \
  -DCMAKE_PREFIX_PATH="$prefix_path" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
cmake --build "$build" --parallel "$(nproc)"
echo "cross-build: $((SECONDS - start)) s"

# Qt's offscreen platform on Windows reads its fonts from one folder: the
# Debian font files the Linux tests use, linked into it.
if [[ $ui == ON ]]; then
  fonts="$build/fonts"
  rm -rf "$fonts"
  mkdir -p "$fonts"
  for f in /usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/truetype/liberation/*.ttf \
           /usr/share/fonts/truetype/dejavu/*.ttf; do
    [[ -f $f ]] && ln -s "$f" "$fonts/"
  done
  export QT_QPA_FONTDIR="$fonts"
fi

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
if [[ $ui == ON ]]; then
  start=$SECONDS
  cmake --build "$build" --target installer
  echo "installer built: $((SECONDS - start)) s"
  bash "$root/scripts/windows-installer-test.sh" "$build"
fi
