#!/usr/bin/env bash
# Installs every Debian 12 package Quavel needs to build, run and test.
# Run once as root (or through sudo). A second run only checks and returns quickly.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libfluidsynth-dev libasound2-dev fluidsynth timgm6mb-soundfont libfontconfig-dev zlib1g-dev
  libpugixml-dev libzip-dev
  fonts-liberation lilypond-fonts python3 python3-fonttools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils sox cups-client libcups2-dev cups printer-driver-cups-pdf
  pulseaudio pulseaudio-utils x11-utils
  dpkg-dev desktop-file-utils appstream shared-mime-info librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
