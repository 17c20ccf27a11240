#!/usr/bin/env bash
# Photos and videos named by when they were taken, in the real window on a
# real X server. The fixtures are made by other tools than the one the
# program reads with: ffmpeg draws the pictures and the video, heif-enc
# encodes the HEIC, exiftool writes the metadata.
#  - <taken:yyyy-MM-dd HH.mm.ss> over JPEG, HEIC and MP4 (its UTC date shown
#    in the fixed zone of TZ), a PNG without a date marked with its reason
#    and left by the run, the second photo of the same second left as a
#    conflict; the start asks first;
#  - undone, then the size after the orientation and a fallback
#    to the modification time, the same second numbered " (1)"; the camera
#    (make and model) in the preview, and a video without one marked.
# Usage: photos_test.sh TOLVANE SHOWN_TEXT   (needs DISPLAY)
set -uo pipefail
prog=$1
shown=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=photos
source "$(dirname "$0")/lib.sh"
export TZ=CST-8   # the video's UTC date is shown in this zone

box=$tmp/box
mkdir -p "$box"
camera=(-Make=Google '-Model=Pixel 7' -SubSecTimeOriginal=123)
picture() { ffmpeg -v error -y -f lavfi -i color=c=blue:s=64x48 -frames:v 1 "$box/$1"; }
exif() { local f=$1; shift; exiftool -q -overwrite_original "$@" "$box/$f"; }
{
  picture a.jpg && exif a.jpg "${camera[@]}" '-DateTimeOriginal=2020:01:02 03:04:05'
  picture b.jpg && exif b.jpg "${camera[@]}" '-DateTimeOriginal=2020:01:02 03:04:05'   # the same second
  picture src.png && heif-enc -q 50 "$box/src.png" -o "$box/c.heic" && rm "$box/src.png"
  exif c.heic "${camera[@]}" '-DateTimeOriginal=2022:08:09 10:11:12'
  ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:d=0.1 -metadata creation_time=2021-06-15T22:20:30Z \
    -c:v mpeg4 "$box/d.mp4"
  picture e.png && exif e.png -all=                                                     # no date at all
  touch -d '2019-03-04T05:06:07Z' "$box/e.png"
  # Turned a quarter: stored 64×48, shown 48×64.
  picture f.jpg && exif f.jpg "${camera[@]}" '-DateTimeOriginal=2024:12:31 23:59:58' -Orientation#=6
} > "$tmp/tools.log" 2>&1 || { cat "$tmp/tools.log"; fail "the fixtures could not be made"; exit 1; }
for f in "$box"/*; do cksum < "$f" > "$f.sum"; done   # what each file holds, to find it again
mkdir "$tmp/sums" && mv "$box"/*.sum "$tmp/sums/"
holds() {  # NAME ORIGINAL: NAME is there and holds what ORIGINAL held
  [ -f "$box/$1" ] && [ "$(cksum < "$box/$1")" = "$(cat "$tmp/sums/$2.sum")" ]
}
listing() { (cd "$box" && ls | tr '\n' '|'); }

export SHOWN_TEXT_LOG=$tmp/boxes.log SHOWN_TEXT_ALL=$tmp/painted.log
start_shown "$box" || exit 1
sleep 1

# ---------------------------------------------------------------- the date taken
label=taken
type_template "$win" '<taken:yyyy-MM-dd HH.mm.ss>'
sleep 1   # every file's metadata is read on the preview's worker
painted '2022-08-09 10.11.12.heic' && pass "the HEIC's date is in the preview" || fail "no preview of the HEIC's date"
painted '无拍摄时间' && pass "the PNG without a date is marked with its reason" ||
  fail "no reason for the PNG (painted: $(grep -c . "$tmp/painted.log") texts)"
start_run
if answer_yes 'Tolvane'; then
  sleep 0.3
  grep -q '有 2 个文件不会被改名' "$tmp/boxes.log" && pass "the start asked, saying 2 files would be left" ||
    fail "the question said: $(tr '\n' ' ' < "$tmp/boxes.log")"
else
  fail "no question before a run that leaves two files"
fi
if wait_window 'Tolvane · 结果' 100 > /dev/null; then xdotool key Return; else fail "no result box"; fi
sleep 0.5
holds '2020-01-02 03.04.05.jpg' a.jpg && pass "the JPEG is named by its Exif date" || fail "JPEG: $(listing)"
holds b.jpg b.jpg && pass "the second photo of the same second was left as a conflict" || fail "same second: $(listing)"
holds '2022-08-09 10.11.12.heic' c.heic && pass "the HEIC is named by its Exif date" || fail "HEIC: $(listing)"
holds '2021-06-16 06.20.30.mp4' d.mp4 && pass "the video's UTC date is named in local time" || fail "video: $(listing)"
holds e.png e.png && pass "the PNG without a date kept its name" || fail "PNG: $(listing)"
holds '2024-12-31 23.59.58.jpg' f.jpg && pass "the turned photo is named by its date" || fail "turned: $(listing)"
grep -q '无拍摄时间' "$tmp/boxes.log" && pass "the result box names the file without a date" ||
  fail "the result box said: $(tr '\n' ' ' < "$tmp/boxes.log")"

xdotool mousemove $((wx + 620)) $((wy + 500)) click 1
sleep 0.2
xdotool key ctrl+z
if wait_window 'Tolvane · 撤销' 50 > /dev/null; then xdotool key Return; else fail "no undo box"; fi
sleep 0.5
ok=1
for f in a.jpg b.jpg c.heic d.mp4 e.png f.jpg; do holds "$f" "$f" || ok=0; done
[ $ok = 1 ] && pass "the run was undone" || fail "after the undo: $(listing)"

# ---------------------------------------------------------------- size, fallback, camera
label=more
: > "$tmp/boxes.log"
xdotool mousemove $((wx + 28)) $((wy + 469)) click 1   # 自动解决命名冲突
set_template "$win" '<taken|modified:yyyy> <width>x<height>'
sleep 1
start_run   # nothing is left this time: no question
if wait_window 'Tolvane · 结果' 100 > /dev/null; then xdotool key Return; else fail "no result box"; fi
sleep 0.5
holds '2020 64x48.jpg' a.jpg && holds '2020 64x48 (1).jpg' b.jpg &&
  pass "the size; the same name again numbered (1)" || fail "same name: $(listing)"
holds '2024 48x64.jpg' f.jpg && pass "the turned photo's size is as it is shown" || fail "turned: $(listing)"
holds '2021 64x48.mp4' d.mp4 && pass "the video's size" || fail "video: $(listing)"
holds '2019 64x48.png' e.png && pass "the PNG without a date falls back to its modification time" ||
  fail "fallback: $(listing)"

set_template "$win" '<camera>'
sleep 1
painted 'Google Pixel 7.heic' && pass "the camera is make and model" || fail "no camera in the preview"
painted '无相机型号' && pass "the video without a camera is marked with its reason" || fail "no reason for the video"

exit $((failures > 0))
