#!/usr/bin/env bash
# The window as it reaches the screen, on a real X server: every capture taken
# during a run is a whole frame; message boxes are wide enough for their text,
# carry their icon and follow the theme; the Add dialog has its own title.
# Usage: window_test.sh TOLVANE DRAG_SOURCE X_PROBE SLOW_MOVES   (needs DISPLAY)
set -uo pipefail
prog=$1
dragsrc=$2
probe=$3
slow=$4
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=window
source "$(dirname "$0")/lib.sh"


# A run goes at the disk's pace: each file waits a millisecond under its
# temporary name, so that the run lasts long enough to be captured.
# (A sanitizer build wants its runtime first; the preloaded library only
# watches renames, so the order does not matter here.)
LD_PRELOAD=$slow SLOW_MOVE_US=1000 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  "$prog" & pids+=($!)
win=$(wait_window "$title") || { fail "the window did not appear"; exit 1; }
read -r wx wy ww wh < <("$probe" geometry "$win")

# ---------------------------------------------------------------- Add dialog
xdotool mousemove $((wx + 56)) $((wy + wh - 26)) click 1
if dlg=$(wait_window '添加文件'); then
  pass "the Add dialog is titled 添加文件"
  xdotool key Escape
  wait_gone '添加文件' || fail "the Add dialog did not close on Escape"
else
  fail "no Add dialog titled 添加文件 (visible: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
fi

# ---------------------------------------------------------------- message boxes
# Start with an empty list: the information box. Checked in both themes.
check_box() {  # theme, expected body brightness test, icon colour
  local theme=$1 icon=$2 box bx by bw bh r g b n
  xdotool windowfocus --sync "$win" 2>/dev/null
  start_run
  if ! box=$(wait_window 'Tolvane'); then
    fail "$theme: no box for an empty list"
    return
  fi
  read -r bx by bw bh < <("$probe" geometry "$box")
  # The text alone is twenty Chinese characters at 13 px.
  [ "$bw" -ge 340 ] && pass "$theme: box $bw x $bh, wide enough" || fail "$theme: box only $bw px wide"
  read -r r g b < <("$probe" mean "$box" 2 $((bh - 60)) $((bw - 140)) 40)
  if [ "$theme" = light ]; then
    [ "$r" -gt 225 ] && [ "$g" -gt 225 ] && [ "$b" -gt 225 ] && pass "light: light body ($r $g $b)" || fail "light: body $r $g $b"
  else
    [ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] && pass "dark: dark body ($r $g $b)" || fail "dark: body $r $g $b"
  fi
  # The information icon: a disc of the theme's accent left of the text.
  n=$("$probe" count "$box" 0 36 80 $((bh - 36 - 46)) "$icon" 12)
  [ "$n" -gt 300 ] && pass "$theme: information icon ($n px)" || fail "$theme: no information icon ($n px of $icon)"
  # The button (bottom right) is the accent colour too.
  n=$("$probe" count "$box" $((bw - 112)) $((bh - 46)) 88 30 "$icon" 12)
  [ "$n" -gt 1000 ] && pass "$theme: OK button" || fail "$theme: no OK button ($n px)"
  xdotool key Return
  wait_gone 'Tolvane' && pass "$theme: Return closes the box" || fail "$theme: the box stayed"
}
check_box light 2563EB
xdotool mousemove $((wx + ww - 175)) $((wy + 22)) click 1   # the theme toggle
sleep 0.3
check_box dark 60A5FA
xdotool mousemove $((wx + ww - 175)) $((wy + 22)) click 1
sleep 0.3

# ---------------------------------------------------------------- whole frames
# Enough files for a run of some seconds, dropped as a file manager would.
mkdir -p "$tmp/files"
(cd "$tmp/files" && for i in $(seq 1 3000); do : > "f$i.txt"; done)
drop_files "$win" "$tmp/files" || exit 1
sleep 1
kill $drag_pid 2>/dev/null   # nothing may lie over the window while it is captured
sleep 0.3

# A template, then the About page, so that no caret blinks during the run.
type_template "$win" 'n_#'
xdotool mousemove $((wx + 301)) $((wy + 72)) click 1
sleep 0.3
"$probe" frames "$win" 30 20 > "$tmp/frames.out" & probe_pid=$!
xdotool mousemove $((wx + ww - 156)) $((wy + wh - 26)) click 1 mousemove $((wx + 20)) $((wy + wh + 50))
wait $probe_pid; code=$?
[ $code -eq 0 ] && pass "every capture during the run is a whole frame: $(tail -n1 "$tmp/frames.out")" ||
  fail "half-painted frames: $(tr '\n' ';' < "$tmp/frames.out")"
if wait_window 'Tolvane · 结果' >/dev/null; then
  xdotool key Return
else
  fail "no result box after the run"
fi
n=$(find "$tmp/files" -name 'n_*.txt' | wc -l)
[ "$n" -eq 3000 ] && pass "3000 files renamed" || fail "$n of 3000 files renamed"

# ---------------------------------------------------------------- whole frames while scrolling
# The settled frame of every position the wheel reaches, one notch at a time;
# then notches as fast as they come while the window is captured: each capture
# must be one of those frames exactly (the list at one position throughout, the
# rest unchanged). Still on the About page: no caret blinks.
notches=15
xdotool mousemove $((wx + 620)) $((wy + 300))
xdotool click --repeat $((notches + 5)) --delay 10 4   # the top, whatever the run left
refs=("$tmp/at0.frame")
"$probe" settle "$win" "$tmp/at0.frame" || fail "the list did not settle at the top"
for k in $(seq 1 $notches); do
  xdotool click 5
  "$probe" settle "$win" "$tmp/at$k.frame" || fail "the list did not settle after $k notches"
  refs+=("$tmp/at$k.frame")
done
cmp -s "$tmp/at0.frame" "$tmp/at1.frame" && fail "a wheel notch did not scroll the list"
xdotool click --repeat $notches --delay 10 4
"$probe" settle "$win" "$tmp/back.frame"
cmp -s "$tmp/at0.frame" "$tmp/back.frame" && pass "back at the top, the same frame as before" ||
  fail "scrolled back to the top, the frame differs from the first"
"$probe" scroll-frames "$win" 40 15 "${refs[@]}" > "$tmp/scroll.out" & probe_pid=$!
for _ in 1 2; do
  xdotool click --repeat $notches --delay 20 5 click --repeat $notches --delay 20 4
done
wait $probe_pid; code=$?
[ $code -eq 0 ] && pass "every capture while the wheel scrolls is a whole frame: $(tail -n1 "$tmp/scroll.out")" ||
  fail "half-painted frames while scrolling: $(tr '\n' ';' < "$tmp/scroll.out")"

xdotool windowfocus --sync "$win" 2>/dev/null
click_close "$win"
wait "${pids[0]}"; code=$?
[ $code -eq 0 ] && pass "closed" || fail "exit code after close: $code"

echo "$failures failure(s)"
[ $failures -eq 0 ]
