#!/usr/bin/env bash
# The engine's moves, undo and crash recovery (the OnThisFileSystem tests) on
# each real file system this machine can mount: FAT and exFAT through FUSE
# (neither no-replace rename nor links), NTFS through FUSE with and without
# case folding, and loop-mounted ext4, btrfs and xfs images. A file system
# that cannot be made or mounted here is reported and passed over; when none
# can, the test is skipped (exit 77), never passed.
# With TEST_FUSE (tests/fs/test_fuse.c, a pass-through over a folder) the same
# runs twice more on it: once where links work but every name reports an
# inode of its own and one link (OnLyingLinks too), once where listing a
# folder fails with EIO while a flag file exists (OnFailingListing too; the
# tests find the flag's path in TOLVANE_READDIR_FAIL_FLAG).
# Usage: mounted_fs_test.sh ENGINE_TESTS [TEST_FUSE]
set -uo pipefail
tests=$1
test_fuse=${2:-}
[ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting file systems needs root"; exit 77; }

work=$(mktemp -d /tmp/tolvane-mounts-XXXXXX)
mnt=$work/mnt
mkdir -p "$mnt"
unmount() {
  if mountpoint -q "$mnt"; then
    fusermount3 -u "$mnt" 2>/dev/null || fusermount -u "$mnt" 2>/dev/null || umount "$mnt" 2>/dev/null || umount -l "$mnt"
  fi
  # exfat-fuse wants a block device: the loop device made for it goes too.
  if [ -f "$work/loopdev" ]; then
    losetup -d "$(cat "$work/loopdev")" 2>/dev/null
    rm -f "$work/loopdev"
  fi
}
trap 'unmount; rm -rf "$work"' EXIT

ran=0
failures=0
# NAME SIZE_MB MAKE MOUNT [FILTER [VAR=VALUE...]]: MAKE and MOUNT are commands
# run with $img and $mnt set; a size of 0 makes no image file (MAKE may make
# $img a folder). The tests matching FILTER run with the variables given.
one() {
  local name=$1 size=$2 make=$3 mount=$4 filter=${5:-OnThisFileSystem.*} img=$work/$1.img out
  shift $(($# < 5 ? $# : 5))
  rm -rf "$img"
  [ "$size" -gt 0 ] && truncate -s "${size}M" "$img"
  if ! out=$(img=$img bash -c "$make" 2>&1); then
    echo "skip $name: cannot make it here: $(echo "$out" | tail -n1)"
    return
  fi
  if ! out=$(img=$img mnt=$mnt bash -c "$mount" 2>&1) || ! mountpoint -q "$mnt"; then
    echo "skip $name: cannot mount it here: $(echo "$out" | tail -n1)"
    unmount
    return
  fi
  ran=$((ran + 1))
  # A filter that matches no test passes: gtest runs none and says so.
  if env TMPDIR="$mnt" "$@" timeout 120 "$tests" --gtest_filter="$filter" --gtest_brief=1 > "$work/out" 2>&1; then
    echo "ok: $name"
  else
    failures=$((failures + 1))
    echo "FAIL: $name"
    cat "$work/out"
  fi
  unmount
  rm -rf "$img"
}

need() { command -v "$1" > /dev/null || echo "false # $1 is not installed"; }
one vfat-fuse 16 "$(need mkfs.vfat) mkfs.vfat \$img" "$(need fusefat) fusefat -o rw+ \$img \$mnt"
one exfat-fuse 16 "$(need mkfs.exfat) mkfs.exfat \$img" \
  "$(need mount.exfat-fuse) dev=\$(losetup -f --show \$img) && echo \$dev > $work/loopdev && mount.exfat-fuse \$dev \$mnt"
one ntfs-3g 16 "$(need mkntfs) mkntfs -F -Q \$img" "$(need ntfs-3g) ntfs-3g \$img \$mnt"
one lowntfs-3g-ignore-case 16 "$(need mkntfs) mkntfs -F -Q \$img" "$(need lowntfs-3g) lowntfs-3g -o ignore_case \$img \$mnt"
one ext4 32 "$(need mkfs.ext4) mkfs.ext4 -q -F \$img" "mount -o loop \$img \$mnt"
one btrfs 128 "$(need mkfs.btrfs) mkfs.btrfs -q \$img" "mount -o loop \$img \$mnt"
one xfs 320 "$(need mkfs.xfs) mkfs.xfs -q \$img" "mount -o loop \$img \$mnt"
if [ -n "$test_fuse" ]; then
  one fuse-links-as-copies 0 "mkdir \$img" "'$test_fuse' --links-as-copies \$img \$mnt" \
    'OnThisFileSystem.*:OnLyingLinks.*'
  rm -f "$work/readdir-fails"
  one fuse-readdir-fails 0 "mkdir \$img" "'$test_fuse' --readdir-fail-flag '$work/readdir-fails' \$img \$mnt" \
    'OnThisFileSystem.*:OnFailingListing.*' TOLVANE_READDIR_FAIL_FLAG="$work/readdir-fails"
  rm -f "$work/readdir-fails"
else
  echo "skip the test FUSE file system: not built here (libfuse3 missing)"
fi

echo "$ran file system(s) tried, $failures failure(s)"
[ $ran -gt 0 ] || { echo "SKIP: no file system could be mounted here"; exit 77; }
[ $failures -eq 0 ]
