#!/usr/bin/env bash
# Builds a static Qt 6 for 64-bit Windows (mingw-w64) from Debian's own source
# of the Qt that the Linux build uses, and installs it into a cache folder
# outside the checkout, keyed by the Qt version and the configure options:
#   scripts/windows-qt.sh            prints the folder (building it if missing)
# Run it under nice on a shared machine: the build takes a while.
# The folder is $NORVALT_CACHE (default ~/.cache/norvalt)/qt-<version>-<key>;
# a folder that is already there is reused as it stands. Only the last line of
# standard output is the folder; everything else goes to standard error.
# The installed Linux Qt serves as the host tools (moc, rcc, uic).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${NORVALT_CACHE:-"$HOME/.cache/norvalt"}
log() { echo "$@" >&2; }

bash "$root/scripts/install-packages.sh" cmake ninja-build dpkg-dev perl \
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev qt6-base-dev qt6-base-dev-tools >&2

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
upstream=${version%%+*}
upstream=${upstream%%-*}

# Only what the program and its tests use: Core, Gui, Widgets, Test, the
# windows and offscreen platform plugins and the Windows styles.
#  - Debian's source lacks the tablet header, so tablet events are off.
#  - The windows platform plugin of 6.4 needs OpenGL: it stays on, loaded
#    at run time (dynamic OpenGL), so nothing links against an OpenGL DLL.
#  - Without Direct2D, Qt 6.4's Gui leaves out the DirectWrite font database
#    that the windows plugin still refers to when DirectWrite 3 is on (a link
#    error in every program); DirectWrite 3 is off, and the plugin keeps its
#    default GDI font database.
#  - zlib, pcre2, freetype, harfbuzz and png: the bundled copies.
#  - Optimized for size (-Os): a smaller program, and a shorter build.
#  - Widgets and formats the program has no use for are left out.
options=(
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_BUILD_TYPE=MinSizeRel
  -DFEATURE_optimize_size=ON
  -DFEATURE_optimize_full=OFF
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_opengl_dynamic=ON
  -DFEATURE_direct2d=OFF
  -DFEATURE_directwrite3=OFF
  -DFEATURE_sqlmodel=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_style_windows=ON
  -DFEATURE_style_windowsvista=ON
  -DFEATURE_graphicsview=OFF
  -DFEATURE_graphicseffect=OFF
  -DFEATURE_mdiarea=OFF
  -DFEATURE_calendarwidget=OFF
  -DFEATURE_datetimeedit=OFF
  -DFEATURE_dial=OFF
  -DFEATURE_lcdnumber=OFF
  -DFEATURE_fontdialog=OFF
  -DFEATURE_colordialog=OFF
  -DFEATURE_wizard=OFF
  -DFEATURE_undocommand=OFF
  -DFEATURE_undostack=OFF
  -DFEATURE_undogroup=OFF
  -DFEATURE_undoview=OFF
  -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_pdf=OFF
  -DFEATURE_movie=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_splashscreen=OFF
  -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_toolbox=OFF
  -DFEATURE_dockwidget=OFF
  -DFEATURE_sessionmanager=OFF
)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || x86_64-w64-mingw32-g++-posix -dumpversion)
key=$(printf '%s\n' "$version" "$compiler" "${options[@]}" | cat - "$root/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-12)
prefix="$cache/qt-$upstream-$key"

if [[ -f "$prefix/.complete" ]]; then
  log "Qt $upstream for Windows: reusing $prefix"
  echo "$prefix"
  exit 0
fi

# apt waits for a lock another apt or dpkg holds, and tries again.
apt_retry() {
  local i
  for i in $(seq 1 60); do
    if apt-get -o DPkg::Lock::Timeout=60 "$@"; then return 0; fi
    log "apt-get $1 failed (lock held?); trying again in 20 s"
    sleep 20
  done
  return 1
}

# Debian's source archive: the deb-src twin of the archive the packages come from.
src="$cache/src"
mkdir -p "$src"
srcdir=$(ls -d "$src"/qt6-base-"$upstream"* 2>/dev/null | head -1 || true)
if [[ -z $srcdir || ! -f $srcdir/CMakeLists.txt ]]; then
  list=/etc/apt/sources.list.d/norvalt-deb-src.sources
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
      sed 's/^Types: *deb *$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$list"
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "${list%.sources}.list"
    fi
    apt_retry update -qq >&2
  fi
  start=$SECONDS
  (cd "$src" && apt_retry source -qq "qt6-base=$version" >&2)
  srcdir=$(ls -d "$src"/qt6-base-"$upstream"* | head -1)
  log "Qt source fetched and unpacked: $((SECONDS - start)) s ($srcdir)"
fi

build="$cache/qt-build-$upstream-$key"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
start=$SECONDS
cmake -S "$srcdir" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" "${options[@]}" >"$build.configure.log" 2>&1 \
  || { tail -40 "$build.configure.log" >&2; exit 1; }
log "Qt configured: $((SECONDS - start)) s"
start=$SECONDS
# NORVALT_QT_JOBS compile at once (default: the number of cores).
cmake --build "$build" --parallel "${NORVALT_QT_JOBS:-$(nproc)}" >&2
cmake --install "$build" >/dev/null
touch "$prefix/.complete"
log "Qt $upstream for Windows built and installed: $((SECONDS - start)) s ($prefix)"
rm -rf "$build"
echo "$prefix"
