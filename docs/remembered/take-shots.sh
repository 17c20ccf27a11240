#!/usr/bin/env bash
# The screenshots in this folder, from the real window under Xvfb: the
# rule-set menu, a run's result box naming a file that went missing, the
# About page's keys (light), and after a restart in the desktop's dark the
# undo box naming a file changed since the run.
# Usage (from the repository): xvfb-run -a -s '-screen 0 1280x800x24' bash docs/remembered/take-shots.sh build/src/app/tolvane
set -euo pipefail
prog=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)
source "$out/../shots.sh"
export GSETTINGS_BACKEND=memory
mkdir -p "$tmp/相册"
for i in $(seq 1 12); do echo "photo $i" > "$tmp/相册/IMG_$i.JPG"; done
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

start "$prog" "$tmp/相册"
click 170 136 && xdotool type --delay 20 '旅行_#'         # the template
click 318 21 && xdotool type --delay 20 '相机卡' && xdotool key Return   # saved as a rule set
click 440 21                                              # the rule-set menu
shot rule-set-menu-light
xdotool key Escape
rm "$tmp/相册/IMG_3.JPG"                                # gone before the run
click 743 653                                             # 开始重命名(B)
sleep 1
shot result-reasons-light
xdotool key Return
xdotool key ctrl+5
xdotool mousemove $((X + 450)) $((Y + 670))
shot about-keys-light
click 877 21                                              # closed
wait "$pid" || true
echo "changed since" >> "$tmp/相册/旅行_5.JPG"
start GTK_THEME=Adwaita:dark "$prog" "$tmp/相册"        # a desktop that asks for dark
xdotool key ctrl+z
sleep 0.8
shot undo-after-restart-dark
xdotool key Return
click 877 21
wait "$pid" || true
pid=
