#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Zandrel need.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
# Pass --package to also get what `make package` builds and checks the packages with; pass --tools to also
# get what the artwork and sound generators under tools/ use, and xdotool for driving the game by hand
# under Xvfb.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-image-formats-plugins libgl-dev libxcb1-dev libxcb-sync-dev
  libcurl4-openssl-dev
  libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont libfluidsynth-dev libvorbis-dev
  libboost-dev libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql libsodium-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3
  clang libclang-rt-14-dev clang-format
  wrk nginx-light openssl curl
  xvfb xauth xdotool
)
if [[ "${1:-}" == "--package" ]]; then
  packages+=(lintian desktop-file-utils appstream dpkg-dev fakeroot debootstrap)
fi
if [[ "${1:-}" == "--tools" ]]; then
  packages+=(python3-pil python3-fonttools python3-brotli sox imagemagick fonts-liberation2 fonts-wine fonts-terminus-otb famfamfam-flag-png xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# nginx and postgresql must not start system-wide services: tests and benchmarks start their own
$sudo mkdir -p /usr/sbin
if [[ ! -e /usr/sbin/policy-rc.d ]]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee /usr/sbin/policy-rc.d >/dev/null
  $sudo chmod +x /usr/sbin/policy-rc.d
  trap '$sudo rm -f /usr/sbin/policy-rc.d' EXIT
fi
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
