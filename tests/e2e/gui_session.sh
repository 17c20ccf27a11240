#!/usr/bin/env bash
# A random session with the real window: clicks anywhere on the client area,
# typing, shortcuts, wheel turns, runs and undos, on a folder of real files,
# for a bounded time. Under the sanitizer build any memory error or leak ends
# the program with a non-zero code. Afterwards every file must still exist
# under some name with its content.
# Usage: gui_session.sh TOLVANE DRAG_SOURCE [SECONDS] [SEED]   (needs DISPLAY)
set -uo pipefail
prog=$1
dragsrc=$2
seconds=${3:-${TOLVANE_GUI_SECONDS:-60}}
RANDOM=${4:-${TOLVANE_GUI_SEED:-1}}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }
echo "gui session: ${seconds}s, seed ${4:-${TOLVANE_GUI_SEED:-1}}"

tag=gui
source "$(dirname "$0")/lib.sh"

mkdir -p "$tmp/files/sub"
names=("IMG_0001.JPG" "img_0002.jpg" "报告 2024.docx" ".hidden" "a.b.c.txt" "x" "long_$(printf 'n%.0s' {1..120}).txt"
       "Photo.png" "photo (1).png" "数据.csv" "sub/inner.txt" "sub/INNER.TXT")
for n in "${names[@]}"; do printf '%s' "content of $n" > "$tmp/files/$n"; done
contents() { find "$tmp/files" -type f ! -name '.~zv_tmp_*' -exec cat {} + 2>/dev/null | LC_ALL=C sort | md5sum; }
before=$(find "$tmp/files" -type f | while read -r f; do cat "$f"; echo; done | LC_ALL=C sort | md5sum)

"$prog" & main=$!
pids+=($main)
win=$(wait_window "$title" 100) || { echo "FAIL: no window"; exit 1; }

geometry() { xdotool getwindowgeometry --shell "$win" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'; }

# The files arrive by a real drop.
drop_files "$win" "$tmp/files" || exit 1
sleep 0.3
kill "$drag_pid" 2>/dev/null
read -r wx wy ww wh < <(geometry)

# Any box or dialog that opened is answered, so the window takes input again.
answer_dialogs() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$id" = "$win" ] && continue
    xdotool windowfocus --sync "$id" 2>/dev/null
    xdotool key Escape 2>/dev/null
    sleep 0.1
    xdotool key Return 2>/dev/null
  done
}

keys=(Tab Return Escape BackSpace Delete Left Right Home End Up Down F5 ctrl+1 ctrl+2 ctrl+3 ctrl+4 ctrl+5
      ctrl+t ctrl+z ctrl+a ctrl+c ctrl+x ctrl+v shift+Left shift+End a B 7 minus period numbersign asterisk)
texts=("#" "*_" "IMG" "(\\d+)" "[\$1]" "照片" "x" "12" "-3" ".jpg")
end=$((SECONDS + seconds))
steps=0
while [ $SECONDS -lt $end ]; do
  kill -0 "$main" 2>/dev/null || break
  read -r wx wy ww wh < <(geometry)
  xdotool windowfocus "$win" 2>/dev/null
  case $((RANDOM % 6)) in
    0|1) # a click anywhere but the header's window buttons
      x=$((RANDOM % ww)); y=$((RANDOM % wh))
      if [ $y -lt 44 ] && [ $x -gt $((ww - 140)) ]; then continue; fi
      xdotool mousemove $((wx + x)) $((wy + y)) click 1 ;;
    2) xdotool key "${keys[$((RANDOM % ${#keys[@]}))]}" ;;
    3) xdotool type --delay 5 -- "${texts[$((RANDOM % ${#texts[@]}))]}" ;;
    4) xdotool mousemove $((wx + 350 + RANDOM % (ww - 360))) $((wy + 80 + RANDOM % (wh - 140))) click $((4 + RANDOM % 2)) ;;
    5) # drag inside a text field or the list
      x=$((20 + RANDOM % 300)); y=$((60 + RANDOM % 500))
      xdotool mousemove $((wx + x)) $((wy + y)) mousedown 1 mousemove $((wx + x + RANDOM % 200 - 100)) $((wy + y)) mouseup 1 ;;
  esac
  steps=$((steps + 1))
  [ $((steps % 5)) -eq 0 ] && answer_dialogs
done
answer_dialogs
sleep 0.5
answer_dialogs

if kill -0 "$main" 2>/dev/null; then
  # Close through the header's close button and read the exit code.
  click_close "$win"
  for _ in $(seq 1 50); do kill -0 "$main" 2>/dev/null || break; sleep 0.2; answer_dialogs; done
  wait "$main"; code=$?
  [ $code -eq 0 ] || fail "exit code $code"
else
  wait "$main"; code=$?
  fail "the program ended during the session (code $code)"
fi
after=$(find "$tmp/files" -type f | while read -r f; do cat "$f"; echo; done | LC_ALL=C sort | md5sum)
[ "$before" = "$after" ] || { fail "file contents changed"; find "$tmp/files" -type f; }
echo "$steps steps, $failures failure(s)"
[ $failures -eq 0 ]
