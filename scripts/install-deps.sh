#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
# Does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  # build and test
  build-essential cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  # platform layers
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1
  libcurl4-openssl-dev xdg-utils zenity
  # libraries the runtime calls
  zlib1g-dev libisal-dev libpng-dev libjpeg62-turbo-dev libgif-dev libfreetype-dev
  libopenal-dev libalut-dev libogg-dev libvorbisidec-dev libjson-c-dev
  libzip-dev libmpg123-dev libbox2d-dev libutf8proc-dev
  # archive builder
  libvorbis-dev fonts-dejavu-core fonts-liberation2
  # art programs
  libcairo2-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
