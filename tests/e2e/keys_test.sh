#!/usr/bin/env bash
# The keyboard and a long list on the real window: Tab goes through every
# control and Shift+Tab back the same way, with a ring on the focused one in
# both themes; PageDown and a drag of the scroll bar's thumb reach the end
# of 10 000 rows.
# Usage: keys_test.sh TOLVANE X_PROBE   (needs DISPLAY)
set -uo pipefail
prog=$1
probe=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=keys
source "$(dirname "$0")/lib.sh"

mkdir -p "$tmp/files"
(cd "$tmp/files" && for i in $(seq -w 1 10000); do : > "r$i.txt"; done)

# --mousedbg: the window writes where the keyboard focus goes, as it writes
# its presses, to its diagnostics file.
"$prog" --mousedbg "$tmp/files" & pids+=($!)
win=$(wait_window "$title") || { fail "the window did not appear"; exit 1; }
read -r wx wy ww wh < <("$probe" geometry "$win")
log=$XDG_STATE_HOME/tolvane/diagnostics/mousedbg.txt
"$probe" settle "$win" "$tmp/start.frame" || fail "the window did not settle after the walk"

# The list's body and its scroll bar, in window coordinates (the layout's).
body_top=76
body_bottom=$((wh - 52))
bar_x=$((ww - 5))

# ---------------------------------------------------------------- Tab and Shift+Tab
# Page 整体 with 10 000 files: the five tabs, the page's ten controls, the
# three column headers and the list, the four buttons that can act, the
# header's rule-set name and menu, the theme button; the next Tab is round at
# the first tab again.
forward=(1 2 3 4 5 6 7 8 9 10 11 14 15 16 44 41 42 43 40 31 32 33 34 45 46 36 1)
backward=(36 46 45 34 33 32 31 40 43 42 41 44 16 15 14 11 10 9 8 7 6 5 4 3 2 1 36)
focus_lines() { grep -c '^FOCUS ' "$log" 2>/dev/null || echo 0; }
before=$(focus_lines)
xdotool windowfocus --sync "$win" 2>/dev/null
for _ in "${forward[@]}"; do xdotool key Tab; sleep 0.04; done
for _ in "${backward[@]}"; do xdotool key shift+Tab; sleep 0.04; done
sleep 0.3
mapfile -t seen < <(grep '^FOCUS ' "$log" | tail -n +$((before + 1)) | awk '{print $2}')
got_forward="${seen[*]:0:${#forward[@]}}"
got_backward="${seen[*]:${#forward[@]}}"
[ "$got_forward" = "${forward[*]}" ] && pass "Tab goes through every control: $got_forward" ||
  fail "Tab went $got_forward, not ${forward[*]}"
[ "$got_backward" = "${backward[*]}" ] && pass "Shift+Tab goes back the same way: $got_backward" ||
  fail "Shift+Tab went $got_backward, not ${backward[*]}"

# The focus is on the theme button now: its ring is the accent colour round
# it, in both themes (Ctrl+T keeps the focus where it is).
ring_check() {  # THEME RGB
  local n
  sleep 0.3
  n=$("$probe" count "$win" $((ww - 208)) 5 66 4 "$2" 40)
  [ "$n" -ge 50 ] && pass "$1: a ring above the focused theme button ($n px)" || fail "$1: no ring above the theme button ($n px)"
  n=$("$probe" count "$win" $((ww - 140)) 5 20 4 "$2" 40)
  [ "$n" -eq 0 ] && pass "$1: and none beside it" || fail "$1: ring colour beside the theme button ($n px)"
}
ring_check light 2563EB
xdotool key ctrl+t
ring_check dark 60A5FA
xdotool key ctrl+t

# ---------------------------------------------------------------- PageDown to the end
# A press on the first row gives the list the keys (and hides the ring).
xdotool mousemove $((wx + 600)) $((wy + body_top + 16)) click 1 mousemove $((wx + bar_x)) $((wy + body_bottom - 100))
sleep 0.3
xdotool key --delay 8 --repeat 700 Next
"$probe" settle "$win" "$tmp/paged.frame" || fail "the list did not settle after PageDown"
cmp -s "$tmp/start.frame" "$tmp/paged.frame" && fail "PageDown changed nothing"
xdotool key End
"$probe" settle "$win" "$tmp/end.frame"
cmp -s "$tmp/paged.frame" "$tmp/end.frame" && pass "700 PageDowns reach the last row: End changes nothing" ||
  fail "End after 700 PageDowns still moved the list"
# The selected row (its accent edge) is the last of the view.
n=$("$probe" count "$win" 342 $((body_bottom - 28)) 2 24 2563EB 40)
[ "$n" -ge 40 ] && pass "the last row is selected at the bottom of the view ($n px)" ||
  fail "no selected row at the bottom of the view ($n px)"
xdotool click 5
"$probe" settle "$win" "$tmp/end2.frame"
cmp -s "$tmp/end.frame" "$tmp/end2.frame" && pass "a wheel notch further down changes nothing" ||
  fail "the wheel still scrolled after the end"

# ---------------------------------------------------------------- the scroll bar's thumb
xdotool key Home
"$probe" settle "$win" "$tmp/top.frame"
# From the thumb at the top down past the window's bottom edge, and back.
drag() {  # FROM_Y TO_Y (window coordinates)
  xdotool mousemove $((wx + bar_x)) $((wy + $1)) sleep 0.1 mousedown 1 sleep 0.1
  local k
  for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((wx + bar_x)) $((wy + $1 + ($2 - $1) * k / 8)) sleep 0.05
  done
  xdotool sleep 0.2 mouseup 1
  xdotool mousemove $((wx + bar_x)) $((wy + body_top + 200))
}
drag $((body_top + 15)) $((wh + 150))
"$probe" settle "$win" "$tmp/dragged.frame"
cmp -s "$tmp/top.frame" "$tmp/dragged.frame" && fail "dragging the thumb did not scroll"
xdotool click 5
"$probe" settle "$win" "$tmp/dragged2.frame"
cmp -s "$tmp/dragged.frame" "$tmp/dragged2.frame" && pass "dragging the thumb down reaches the end of 10 000 rows" ||
  fail "after the drag the wheel still scrolled down"
drag $((body_bottom - 15)) -150
"$probe" settle "$win" "$tmp/back.frame"
cmp -s "$tmp/top.frame" "$tmp/back.frame" && pass "dragging it up is back at the top, the same frame" ||
  fail "dragged back up, the frame differs from the top's"

xdotool windowfocus --sync "$win" 2>/dev/null
click_close "$win"
wait "${pids[0]}"; code=$?
[ $code -eq 0 ] && pass "closed" || fail "exit code after close: $code"

echo "$failures failure(s)"
[ $failures -eq 0 ]
