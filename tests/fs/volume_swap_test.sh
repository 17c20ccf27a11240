#!/usr/bin/env bash
# Another volume at the same mount point: a run is cut on volume A, volume B
# is mounted where A was (the same folder made there, no temporary name in
# it), then A comes back. Recovery must keep the journal while B is there and
# settle it once A is back. Two ext4 images on loop devices, as root.
# Usage: volume_swap_test.sh ENGINE_TESTS
set -uo pipefail
tests=$1
[ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting needs root"; exit 77; }
command -v mkfs.ext4 > /dev/null || { echo "SKIP: mkfs.ext4 is not installed"; exit 77; }
work=$(mktemp -d /tmp/tolvane-swap-XXXXXX)
mnt=$work/mnt
mkdir -p "$mnt" "$work/state"
trap 'mountpoint -q "$mnt" && umount "$mnt"; rm -rf "$work"' EXIT
for card in a b; do
  truncate -s 16M "$work/$card.img"
  mkfs.ext4 -q -F "$work/$card.img" || { echo "SKIP: cannot make ext4 images"; exit 77; }
done
insert() {  # CARD
  mountpoint -q "$mnt" && umount "$mnt"
  mount -o loop "$work/$1.img" "$mnt" || { echo "SKIP: cannot mount loop images here"; exit 77; }
  mkdir -p "$mnt/photos"
}
step() {  # N
  TOLVANE_SWAP_STEP=$1 TOLVANE_SWAP_FILES=$mnt/photos TOLVANE_SWAP_STATE=$work/state \
    "$tests" --gtest_filter=OnSwappedVolumes.Step --gtest_brief=1 || { echo "FAIL: step $1"; exit 1; }
}
insert a; step 1
[ "$(ls -A "$mnt/photos" | grep -c '^\.~zv_tmp_')" -eq 1 ] || { echo "FAIL: no file under a temporary name on A"; exit 1; }
insert b; step 2
insert a; step 3
[ -z "$(ls -A "$mnt/photos" | grep '^\.~zv_tmp_')" ] || { echo "FAIL: a temporary name is left on A"; exit 1; }
echo "ok: another volume at the same path keeps the journal; the right one settles it"
