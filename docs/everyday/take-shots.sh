#!/usr/bin/env bash
# The screenshots in this folder: the focus ring, the bar's figures and the
# tip over a cut-off name, light and dark, from the real window under Xvfb.
# Usage (from the repository): xvfb-run -a -s '-screen 0 1280x800x24' bash docs/everyday/take-shots.sh build/src/app/tolvane
set -euo pipefail
prog=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)
source "$out/../shots.sh"
mkdir -p "$tmp/photos"
for i in $(seq -w 1 40); do : > "$tmp/photos/IMG_$i.JPG"; done
: > "$tmp/photos/旅行_IMG_03.JPG"   # the name one of them will want is taken
: > "$tmp/photos/IMG_2024_summer_holiday_by_the_sea_with_the_whole_family.JPG"
start "$prog" "$tmp/photos"
# A template that numbers them, on a name already taken: one row is marked.
xdotool mousemove $((X + 170)) $((Y + 136)) click 1
xdotool type --delay 20 '旅行_IMG_#'
xdotool key ctrl+a
xdotool type --delay 20 '旅行_*'
# Tab on from the field to the pad switch: its ring.
xdotool key Tab Tab Tab Tab
shot focus-checkbox-light
# Tab on to the list: its ring; End, and the pointer resting on the long
# name (second from the end in natural order): its tip.
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab End
xdotool mousemove $((X + 420)) $((Y + 400))
xdotool mousemove $((X + 420)) $((Y + 580))
shot list-tip-light
xdotool key ctrl+t
xdotool mousemove $((X + 420)) $((Y + 20))
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
shot focus-checkbox-dark
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool mousemove $((X + 420)) $((Y + 400))
xdotool mousemove $((X + 420)) $((Y + 581))
shot list-tip-dark
