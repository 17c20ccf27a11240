#!/usr/bin/env bash
# The desktop program driven as a person would, on a real X server: files are
# dropped from a drag source the way a file manager offers them, a template is
# typed, Enter starts the run, the result box is closed, Ctrl+Z undoes it.
# Usage: desktop_test.sh TOLVANE DRAG_SOURCE   (needs DISPLAY)
set -uo pipefail
prog=$1
dragsrc=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=e2e
source "$(dirname "$0")/lib.sh"
diag=$XDG_STATE_HOME/tolvane/diagnostics

png_size() {  # prints "W H" from a PNG's IHDR
  local b
  b=($(od -An -tu1 -j16 -N8 "$1"))
  echo $(( (b[0]<<24) | (b[1]<<16) | (b[2]<<8) | b[3] )) $(( (b[4]<<24) | (b[5]<<16) | (b[6]<<8) | b[7] ))
}

# ---------------------------------------------------------------- diagnostics
"$prog" --hitdbg; code=$?
[ $code -eq 0 ] && grep -q 'hitTest ALL PASS' "$diag/hitdbg.txt" && pass "--hitdbg" || fail "--hitdbg exit $code: $(cat "$diag/hitdbg.txt" 2>/dev/null)"

"$prog" --clipdbg > "$tmp/clip.out"; code=$?
[ $code -eq 0 ] && [ "$(grep -c PASS "$diag/clipdbg.txt")" -eq 6 ] && pass "--clipdbg" || fail "--clipdbg exit $code: $(cat "$tmp/clip.out")"

mkdir -p "$tmp/shotdir" && for i in 1 2 3; do echo "$i" > "$tmp/shotdir/photo_$i.jpg"; done
"$prog" --shot "$tmp/shot.png" --tab 2 --dark --dir "$tmp/shotdir" --w 1000 --h 700; code=$?
[ $code -eq 0 ] && [ "$(png_size "$tmp/shot.png")" = "1000 700" ] && pass "--shot" || fail "--shot exit $code, size $(png_size "$tmp/shot.png" 2>/dev/null)"

"$prog" --shot "$tmp/no/such/folder/x.png"; code=$?
[ $code -eq 2 ] && grep -q '^SHOT_FAIL: PNG encode hr=0x' "$diag/shot_err.txt" && pass "--shot into a missing folder" || fail "--shot missing folder exit $code"

# A missing path that contains " --shot " is a path like any other (and so
# names nothing to take in): no screenshot, and the file after it untouched.
mkdir -p "$tmp/work" && printf 'chapter one' > "$tmp/work/thesis.txt"
(cd "$tmp/work" && exec "$prog" "$tmp/some/folder/notes --shot thesis.txt") & lone=$!; pids+=($lone)
if lonewin=$(wait_window_of "$lone" "$title" 100); then click_close "$lonewin"; fi
for _ in $(seq 1 50); do kill -0 "$lone" 2>/dev/null || break; sleep 0.1; done
kill "$lone" 2>/dev/null; wait "$lone" 2>/dev/null
[ "$(cat "$tmp/work/thesis.txt")" = 'chapter one' ] && [ "$(ls "$tmp/work")" = thesis.txt ] &&
  pass "a missing path containing ' --shot ' writes nothing" || fail "after a missing path with ' --shot ': $(ls "$tmp/work"), $(head -c 8 "$tmp/work/thesis.txt" | od -An -c)"

# --shot replaces its own earlier shot, and nothing else: a text file, a FIFO.
"$prog" --shot "$tmp/shot.png" --w 640 --h 480; code=$?
[ $code -eq 0 ] && [ "$(png_size "$tmp/shot.png")" = "640 480" ] && pass "--shot over its own earlier shot" || fail "--shot over its own shot: exit $code"
mkfifo "$tmp/work/pipe.png"
for target in thesis.txt pipe.png; do
  timeout 30 "$prog" --shot "$tmp/work/$target"; code=$?
  [ $code -eq 2 ] && [ "$(tail -n1 "$diag/shot_err.txt")" = 'SHOT_FAIL: existing file hr=0x80070050' ] &&
    pass "--shot refuses to replace $target" || fail "--shot over $target: exit $code, $(tail -n1 "$diag/shot_err.txt")"
done
[ "$(cat "$tmp/work/thesis.txt")" = 'chapter one' ] && [ -p "$tmp/work/pipe.png" ] && pass "refused targets left as they were" ||
  fail "refused targets changed"

# A FIFO planted where a report goes neither stops the program nor is written to.
rm -f "$diag/hitdbg.txt" && mkfifo "$diag/hitdbg.txt"
timeout 30 "$prog" --hitdbg 2> "$tmp/hitdbg.err"; code=$?
[ $code -eq 0 ] && grep -qF "$diag/hitdbg.txt" "$tmp/hitdbg.err" && pass "--hitdbg skips a FIFO in the diagnostics folder" ||
  fail "--hitdbg with a FIFO: exit $code, $(cat "$tmp/hitdbg.err")"
rm -f "$diag/hitdbg.txt"

# ---------------------------------------------------------------- the window
mkdir -p "$tmp/files/sub"
printf 'alpha' > "$tmp/files/a.txt"
printf 'bravo' > "$tmp/files/b.txt"
printf 'charlie' > "$tmp/files/sub/c.txt"

"$prog" & main=$!; pids+=($main)
win=$(wait_window "$title") || { fail "the window did not appear"; exit 1; }
read -r wx wy < <(window_origin "$win")
pass "window mapped at $wx,$wy"

# A second copy without paths brings the window to the front and gives way
# at once, with no box of its own.
start=$(date +%s%N)
timeout 10 "$prog"; code=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
[ $code -eq 0 ] && [ $took -lt 5000 ] && pass "second copy gives way in $took ms" || fail "second copy: exit $code after $took ms"
notice_shown && fail "the second copy showed a box" || pass "no box from the second copy"

# Drop the folder from the drag source onto the file list.
drop_files "$win" "$tmp/files" || exit 1
sleep 0.5

# Type a template into the template field and start with the access key.
type_template "$win" 'renamed_#'
start_run
if box=$(wait_window 'Tolvane · 结果'); then
  pass "result box shown"
  xdotool key Return
else
  fail "no result box"
fi
sleep 0.3
if [ "$(cat "$tmp/files/renamed_1.txt" 2>/dev/null)" = alpha ] && [ "$(cat "$tmp/files/renamed_2.txt" 2>/dev/null)" = bravo ] &&
   [ "$(cat "$tmp/files/sub/renamed_3.txt" 2>/dev/null)" = charlie ] && [ "$(find "$tmp/files" -type f | wc -l)" -eq 3 ]; then
  pass "files renamed on disk"
else
  fail "files after the run: $(cd "$tmp/files" && find . -type f | sort | tr '\n' ' ')"
fi

# Undo with Ctrl+Z.
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool mousemove $((wx + 620)) $((wy + 500)) click 1
xdotool key ctrl+z
if box=$(wait_window 'Tolvane · 撤销'); then
  pass "undo box shown"
  xdotool key Return
else
  fail "no undo box"
fi
sleep 0.3
if [ "$(cat "$tmp/files/a.txt" 2>/dev/null)" = alpha ] && [ "$(cat "$tmp/files/b.txt" 2>/dev/null)" = bravo ] &&
   [ "$(cat "$tmp/files/sub/c.txt" 2>/dev/null)" = charlie ] && [ "$(find "$tmp/files" -type f | wc -l)" -eq 3 ]; then
  pass "files back after undo"
else
  fail "files after undo: $(cd "$tmp/files" && find . -type f | sort | tr '\n' ' ')"
fi

# The window cannot be made smaller than 860 × 640 through its resize border.
read -r wx wy < <(window_origin "$win")
bx=$((wx + 898)); by=$((wy + 678))
xdotool mousemove $bx $by sleep 0.1 mousedown 1 sleep 0.1 mousemove $((bx - 100)) $((by - 100)) sleep 0.1 \
  mousemove $((bx - 300)) $((by - 300)) sleep 0.3 mouseup 1
sleep 0.3
read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h}')
[ "$ww" -ge 860 ] && [ "$wh" -ge 640 ] && pass "minimum size holds ($ww x $wh)" || fail "window shrank to $ww x $wh"

# The close button ends the program with exit code 0.
click_close "$win"
wait "$main"; code=$?
[ $code -eq 0 ] && pass "close button" || fail "exit code after close: $code"

echo "$failures failure(s)"
[ $failures -eq 0 ]
