#!/usr/bin/env bash
# Installs the Windows installer silently under wine into a fresh wine prefix
# (for the current user, without administrator rights), checks what it put in
# place, starts the installed program with a real window on a virtual X
# display and closes it as a user would, runs the installed norvalt-media.exe
# on the example, then uninstalls and checks that nothing is left:
#   scripts/windows-installer-test.sh BUILD_DIR     (after scripts/windows-test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: windows-installer-test.sh BUILD_DIR}" && pwd)
setup=$(ls "$build"/Norvalt-*-setup.exe | head -1)
echo "installer: $(basename "$setup"), $(stat -c %s "$setup") bytes"

export WINEPREFIX="$build/wine-install"
export WINEDEBUG=-all
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1 || true
fail() { echo "installer check: $*" >&2; exit 1; }

# Everything the install touches, to compare with after the uninstall; not
# the Temp folder, where the uninstaller runs a copy of itself that Windows
# removes later, nor the user's own Programs folder, which the first per-user
# install makes and which belongs to the user.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print |
     grep -v '/AppData/Local/Programs$' | LC_ALL=C sort)
}
before=$(snapshot)

wine "$setup" /S
wineserver -w
dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local/Programs/Norvalt 2>/dev/null | head -1)
[[ -n $dir ]] || fail "nothing installed under the user's Programs folder"
for f in norvalt.exe norvalt-media.exe uninstall.exe; do
  [[ -f $dir/$f ]] || fail "$f missing in $dir"
done
link=$(find "$WINEPREFIX/drive_c/users" -path '*Start Menu/Programs/Norvalt.lnk' | head -1)
[[ -n $link ]] || fail "no Start-menu entry"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvalt' /v UninstallString \
  | grep -q uninstall.exe || fail "no uninstall entry for the current user"
echo "installed for the current user: ${dir#"$WINEPREFIX"/drive_c/}, its Start-menu entry and uninstall entry"

# The installed command-line tool on the example.
out="$build/installer-check"
rm -rf "$out" && mkdir -p "$out"
wine "$dir/norvalt-media.exe" convert "$root/examples/tran01" "$out/tran01.csv"
cmp "$out/tran01.csv" "$build/wine-check/tran01.csv"
echo "installed norvalt-media.exe converts the example as the built one does"
# The wine session the tool ran in has no display; the program's must start
# afresh on the virtual one, or its windows would go nowhere.
wineserver -w

# The installed program opens its window with the windows platform and the
# example imported, and ends with exit status 0 when the window is closed
# (taskkill without /F sends it WM_CLOSE, as the window's close button does).
xvfb-run -a -s "-screen 0 1720x900x24" bash -c '
  wine "$0" "$1" & pid=$!
  for i in $(seq 1 60); do
    sleep 1
    if wine tasklist 2>/dev/null | grep -qi "^norvalt.exe"; then break; fi
  done
  sleep 5
  kill -0 $pid || { echo "norvalt.exe ended by itself" >&2; exit 1; }
  wine taskkill /im norvalt.exe >/dev/null
  for i in $(seq 1 30); do
    kill -0 $pid 2>/dev/null || break
    sleep 1
  done
  if kill -0 $pid 2>/dev/null; then
    echo "norvalt.exe still runs 30 s after it was asked to close" >&2
    kill $pid
    exit 1
  fi
  status=0
  wait $pid || status=$?
  [[ $status -eq 0 ]] || { echo "norvalt.exe ended with status $status" >&2; exit 1; }
' "$dir/norvalt.exe" "$root/examples/tran01"
echo "installed norvalt.exe opened its window and closed cleanly"

wine "$dir/uninstall.exe" /S
wineserver -w
[[ ! -e $dir ]] || fail "$dir is left after the uninstall: $(ls "$dir")"
[[ ! -e $link ]] || fail "the Start-menu entry is left after the uninstall"
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvalt' >/dev/null 2>&1; then
  fail "the uninstall entry is left after the uninstall"
fi
after=$(snapshot)
if [[ $before != "$after" ]]; then
  diff <(echo "$before") <(echo "$after") >&2 || true
  fail "files are left after the uninstall"
fi
echo "uninstalled: nothing left"
