#!/usr/bin/env bash
# Installs what building, running and testing Norvalt needs on Debian 12,
# from Debian's own packages. Packages already present are left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev
  libxlsxwriter-dev libminizip-dev libexpat1-dev zlib1g-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
  xvfb xauth
  fonts-arphic-uming fonts-liberation fonts-dejavu-core
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
