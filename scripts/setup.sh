#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Sourced by run.sh and test.sh; a second call costs one dpkg query.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  unicode-data locales libtinyxml-dev uuid-dev libsystemd-dev libminizip-dev
  libpng-dev libjpeg-dev libmng-dev zlib1g-dev librsvg2-dev libwxgtk3.2-dev
  xorriso genisoimage udftools p7zip-full libcdio-utils bchunk dumpet unzip pngcheck desktop-file-utils
  xvfb adwaita-icon-theme
  libcairo2-dev libpango1.0-dev fonts-wine fonts-liberation2
  liblua5.3-dev portaudio19-dev libasound2-dev libpython3-dev nlohmann-json3-dev curl
  libtag1-dev libfreeimage-dev libglib2.0-dev dbus-daemon
  sg3-utils cdrskin libarchive-tools zip libxml2-utils python3 python3-numpy
  lame flac vorbis-tools opus-tools ffmpeg libimage-exiftool-perl
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
