#!/usr/bin/env bash
# Builds the libraries of the spreadsheet layer (minizip, expat,
# libxlsxwriter) for 64-bit Windows from Debian's own sources, with the
# cross-build's compiler, into a folder outside the checkout:
#   scripts/windows-deps.sh [PREFIX]
# PREFIX defaults to $NORVALT_WINDOWS_DEPS, else ~/.cache/norvalt/windows-deps.
# zlib comes built for Windows from Debian (libz-mingw-w64-dev). A prefix that
# holds a build made by this same script is kept as it is. The cross-build
# finds the libraries when NORVALT_WINDOWS_DEPS names the prefix
# (cmake/mingw-w64-x86_64.cmake).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-${NORVALT_WINDOWS_DEPS:-$HOME/.cache/norvalt/windows-deps}}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32

packages=(cmake ninja-build dpkg-dev gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
          libz-mingw-w64-dev)
bash "$root/scripts/install-packages.sh" "${packages[@]}"

sources=(minizip expat libxlsxwriter)
stamp="$prefix/.built"
want="${sources[*]} $(sha256sum "$0" "$toolchain" | cut -c1-64 | tr '\n' ' ')"
if [[ -f $stamp && $(cat "$stamp") == "$want" ]]; then
  echo "Windows libraries: $prefix (built before)"
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
# apt may be busy with another install on a shared machine: wait, then retry.
with_retry() {
  local i
  for i in $(seq 1 30); do
    if "$@"; then return 0; fi
    echo "($* failed; trying again in 20 s)" >&2
    sleep 20
  done
  return 1
}
# Debian's sources need a deb-src entry beside the package entries: the same
# archives, for sources.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/norvalt-deb-src.sources >/dev/null
  with_retry "${sudo_cmd[@]}" apt-get update -qq
fi

work="$prefix/work"
rm -rf "$work" "$prefix/include" "$prefix/lib"
mkdir -p "$work" "$prefix/include/minizip" "$prefix/lib"
cd "$work"
# One source version after another, newest first, until one downloads (the
# newest may be listed before its archive has it).
fetch() {
  local version
  for version in $(apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -rV); do
    if apt-get source -qq "$1=$version" >/dev/null 2>&1; then return 0; fi
  done
  echo "windows-deps: the sources of $1 cannot be fetched" >&2
  return 1
}
for s in "${sources[@]}"; do with_retry fetch "$s"; done

cmake_build() { # SOURCE_DIR BUILD_DIR OPTIONS...
  local src=$1 bld=$2
  shift 2
  NORVALT_WINDOWS_DEPS="$prefix" cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$bld" --parallel "$(nproc)" | grep -E "error|FAILED" || true
  [[ ${PIPESTATUS[0]} -eq 0 ]]
  cmake --install "$bld" >/dev/null
}

# minizip: its library's four files, as its own Makefile builds it.
cc=$triple-gcc-posix
(cd minizip-*/ &&
  for f in ioapi unzip zip mztools; do $cc -O2 -c "$f.c" -o "$work/minizip-$f.o"; done &&
  cp ioapi.h unzip.h zip.h mztools.h crypt.h "$prefix/include/minizip/")
$triple-ar rcs "$prefix/lib/libminizip.a" "$work"/minizip-*.o

# Debian's patches test XML_DTD for 1, as its own (autotools) build defines
# it; the CMake build's header defines it empty.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' expat-*/expat/expat_config.h.cmake
cmake_build "$(echo expat-*/expat)" "$work/expat-build" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_SHARED_LIBS=OFF

# libxlsxwriter's search for minizip reads zlib's version from a zlib.h
# beside minizip's folder, where Debian's own /usr/include has it.
cp "/usr/$triple/include/zlib.h" "/usr/$triple/include/zconf.h" "$prefix/include/"
# libxlsxwriter with the minizip above, its own temporary files (the
# standard tmpfile() writes to the root of the drive on Windows) and its
# locale-independent number writer.
cmake_build "$(echo libxlsxwriter-*/)" "$work/xlsxwriter-build" -DUSE_SYSTEM_MINIZIP=ON -DUSE_DTOA_LIBRARY=ON \
  -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF

rm -rf "$work"
echo "$want" >"$stamp"
echo "Windows libraries: $prefix"
