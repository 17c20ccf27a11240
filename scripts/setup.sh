#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, and only those:
#   scripts/setup.sh [run]    build and run the program
#   scripts/setup.sh test     run + the test suites, their X server and tools, bench/compare
#   scripts/setup.sh windows  the Windows program: cross-compiler, Wine, its test tools, NSIS
#   scripts/setup.sh fuzz     the fuzz targets: clang and libFuzzer
#   scripts/setup.sh package  run + building and checking the Debian package
# Quiet when everything is already present; uses sudo when not root; waits
# for another apt or dpkg at work instead of failing.
set -euo pipefail

# Every purpose builds with these.
build=(
  build-essential cmake ninja-build pkg-config
)
# The desktop program: its libraries, and the fonts its font alias names.
run=(
  libgtk-3-dev librsvg2-dev libpango1.0-dev libcairo2-dev libfontconfig-dev
  libexiv2-dev
  nlohmann-json3-dev
  fonts-cantarell fonts-wqy-microhei fonts-dejavu-core fonts-symbola
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  desktop-file-utils appstream
  rename jq time
  libimage-exiftool-perl libheif-examples ffmpeg
  nodejs
  openbox
  dbus at-spi2-core python3-pyatspi
  fuse3 libfuse3-dev fusefat exfat-fuse exfatprogs ntfs-3g dosfstools btrfs-progs xfsprogs
)
windows=(
  libgtest-dev
  xvfb xauth xdotool
  libimage-exiftool-perl ffmpeg
  g++-mingw-w64-x86-64 wine64 wine
  nsis
  nlohmann-json3-dev
)
fuzz=(
  clang libclang-rt-14-dev
  libexiv2-dev
  nlohmann-json3-dev
)
package=(
  dpkg-dev fontconfig
  desktop-file-utils appstream
)

purpose=${1:-run}
case $purpose in
  run) packages=("${build[@]}" "${run[@]}") ;;
  test) packages=("${build[@]}" "${run[@]}" "${test[@]}") ;;
  windows) packages=("${build[@]}" "${windows[@]}") ;;
  fuzz) packages=("${build[@]}" "${fuzz[@]}") ;;
  package) packages=("${build[@]}" "${run[@]}" "${package[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test|windows|fuzz|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "setup ($purpose): installing ${missing[*]}" >&2
apt=(apt-get -o DPkg::Lock::Timeout=600)
$sudo "${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
