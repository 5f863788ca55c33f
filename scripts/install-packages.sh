#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing; packages
# already present are left alone: scripts/install-packages.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  # Another apt or dpkg may hold the lock (several builds share a machine):
  # wait for it, and try again a few times.
  apt=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300)
  for try in 1 2 3 4 5; do
    if "${apt[@]}" update -qq &&
       DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
      exit 0
    fi
    echo "apt-get failed (try $try); trying again in 30 s" >&2
    sleep 30
  done
  exit 1
fi
