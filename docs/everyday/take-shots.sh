#!/usr/bin/env bash
# The screenshots in this folder: the focus ring, the bar's figures and the
# tip over a cut-off name, light and dark, from the real window under Xvfb.
# Usage (from the repository): xvfb-run -a -s '-screen 0 1280x800x24' bash docs/everyday/take-shots.sh build/src/app/tolvane
set -euo pipefail
prog=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_STATE_HOME=$tmp/state XDG_CONFIG_HOME=$tmp/config NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$tmp/photos"
for i in $(seq -w 1 40); do : > "$tmp/photos/IMG_$i.JPG"; done
: > "$tmp/photos/旅行_IMG_03.JPG"   # the name one of them will want is taken
: > "$tmp/photos/IMG_2024_summer_holiday_by_the_sea_with_the_whole_family.JPG"
"$prog" "$tmp/photos" & pid=$!
title='Tolvane · 批量文件改名'
for _ in $(seq 100); do win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$win" ] && break; sleep 0.1; done
sleep 0.5
xdotool windowfocus --sync "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"
shot() {  # NAME
  sleep 0.6
  /usr/bin/python3 - "$out/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import sys
import gi
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:])
Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h).savev(path, 'png', [], [])
PY
}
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
