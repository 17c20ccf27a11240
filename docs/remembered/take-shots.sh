#!/usr/bin/env bash
# The screenshots in this folder, from the real window under Xvfb: the
# rule-set menu, a run's result box naming a file that went missing, the
# About page's keys (light), and after a restart in the desktop's dark the
# undo box naming a file changed since the run.
# Usage (from the repository): xvfb-run -a -s '-screen 0 1280x800x24' bash docs/remembered/take-shots.sh build/src/app/tolvane
set -euo pipefail
prog=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_STATE_HOME=$tmp/state XDG_CONFIG_HOME=$tmp/config NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" "$tmp/photos" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
for i in $(seq 1 12); do echo "photo $i" > "$tmp/photos/IMG_$i.JPG"; done
title='Tolvane · 批量文件改名'
start() {  # [ENV=VALUE ...]
  env "$@" "$prog" "$tmp/photos" & pid=$!
  win=
  for _ in $(seq 100); do win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$win" ] && break; sleep 0.1; done
  sleep 0.5
  xdotool windowfocus --sync "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
}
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
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

start
click 170 136 && xdotool type --delay 20 '旅行_#'         # the template
click 318 21 && xdotool type --delay 20 '相机卡' && xdotool key Return   # saved as a rule set
click 440 21                                              # the rule-set menu
shot rule-set-menu-light
xdotool key Escape
rm "$tmp/photos/IMG_3.JPG"                                # gone before the run
click 743 653                                             # 开始重命名(B)
sleep 1
shot result-reasons-light
xdotool key Return
xdotool key ctrl+5
xdotool mousemove $((X + 450)) $((Y + 670))
shot about-keys-light
click 877 21                                              # closed
wait "$pid" || true
echo "changed since" >> "$tmp/photos/旅行_5.JPG"
start GTK_THEME=Adwaita:dark                              # a desktop that asks for dark
xdotool key ctrl+z
sleep 0.8
shot undo-after-restart-dark
xdotool key Return
click 877 21
wait "$pid" || true
pid=
