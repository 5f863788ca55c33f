#!/usr/bin/env bash
# Pictures of the Windows build under wine with Qt's windows platform, on a
# virtual X display (after scripts/windows-test.sh):
#   scripts/windows-screenshot.sh [BUILD_DIR] [OUT_DIR]
# OUT_DIR (default BUILD_DIR/shots) gets window-tran01.png, the screen with
# norvalt.exe started on examples/tran01 (its window and the box the import
# shows), and from norvalt-shot.exe the window in the states loaded, tran06,
# tran06-loaded, tran11-shown and roundtrip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-"$root/build-windows"}" && pwd)
out=${2:-"$build/shots"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
bash "$root/scripts/install-packages.sh" xvfb xauth imagemagick

export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export QT_QPA_PLATFORM=windows
xvfb-run -a -s "-screen 0 1720x900x24" bash -c '
  set -e
  wine "$0/app/norvalt.exe" "$1/examples/tran01" & pid=$!
  sleep 25
  import -window root "$2/window-tran01.png"
  wine taskkill /im norvalt.exe >/dev/null 2>&1 || true
  sleep 3
  kill $pid 2>/dev/null || true
  for state in loaded tran06 tran06-loaded tran11-shown roundtrip; do
    wine "$0/tests/norvalt-shot.exe" "$2/shot-$state.png" "$state"
  done
' "$build" "$root" "$out"
ls "$out"
