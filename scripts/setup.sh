#!/usr/bin/env bash
# Installs what building, running and testing Tolvane needs on Debian.
# Quiet when everything is already present; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost1.81-dev
  libgtk-3-dev librsvg2-dev libpango1.0-dev libcairo2-dev libfontconfig-dev
  fonts-cantarell fonts-wqy-microhei fonts-symbola
  xvfb xauth xdotool
  fuse3 fusefat exfat-fuse exfatprogs ntfs-3g dosfstools btrfs-progs xfsprogs
  clang libclang-rt-14-dev
  rename jq time
  g++-mingw-w64-x86-64 wine64 wine
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "setup: installing ${missing[*]}" >&2
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
