#!/usr/bin/env bash
# The window stays live while long work goes on, on a real X server:
#  - a regular expression that runs away on every name: a tab switch answers
#    while the preview works, the names it could not work out are marked,
#    and a run skips them (no file is renamed to a guess);
#  - a folder on a slow file system (every status and listing waits 1 ms):
#    the progress card comes up, Esc stops the walk, and the list stays as
#    it was, also after the walk would have ended.
# Usage: busy_test.sh TOLVANE X_PROBE SHOWN_TEXT [TEST_FUSE]   (needs DISPLAY)
set -uo pipefail
prog=$1
probe=$2
shown=$3
test_fuse=${4:-}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=busy
source "$(dirname "$0")/lib.sh"

error_tint=FEF2F2   # the light theme's mark of a row that cannot be had

# The mean "R G B" of a rectangle of the window, as one number (their sum).
brightness() {  # WINDOW X Y W H
  "$probe" mean "$@" | awk '{printf "%d", $1 + $2 + $3}'
}
# Milliseconds until the rectangle's brightness differs from BEFORE (or
# "timeout" after LIMIT ms).
until_changed() {  # WINDOW X Y W H BEFORE LIMIT
  local start now b
  start=$(date +%s%N)
  while :; do
    b=$(brightness "$1" "$2" "$3" "$4" "$5")
    now=$(date +%s%N)
    [ "$b" != "$6" ] && { echo $(((now - start) / 1000000)); return 0; }
    [ $(((now - start) / 1000000)) -gt "$7" ] && { echo timeout; return 1; }
    sleep 0.01
  done
}

# ---------------------------------------------------------------- runaway pattern
runaway=$tmp/runaway
mkdir -p "$runaway"
for i in $(seq 1 2000); do : > "$runaway/aaaaaaaaaaaaaaaaaaaaaaaa!_$i.txt"; done
export SHOWN_TEXT_LOG=$tmp/shown-runaway.log
label=runaway
start_shown "$runaway" || exit 1
sleep 1   # the folder is walked and previewed
xdotool key ctrl+2
sleep 0.3
xdotool mousemove $((wx + 26)) $((wy + 303)) click 1    # 使用正则表达式
sleep 0.3
xdotool mousemove $((wx + 170)) $((wy + 136)) click 1   # the find field
sleep 0.2
xdotool type --delay 20 '(a*)*\1\d|!'
# The preview of 2000 such names takes seconds of work; the tabs answer now.
before=$(brightness "$win" 20 155 280 24)
xdotool key ctrl+1
if ms=$(until_changed "$win" 20 155 280 24 "$before" 1500); then
  pass "a tab switch answered in $ms ms while the runaway pattern was previewed"
else
  fail "the tabs did not answer within 1.5 s during the preview"
fi
xdotool key ctrl+2
# Then the rows it could not work out are marked, once the pass has spent
# its budget of steps: about 2 s here, a minute or more in a sanitizer build.
marked=0
deadline=$((SECONDS + 180))
while [ $SECONDS -lt $deadline ]; do
  marked=$("$probe" count "$win" 700 190 150 200 "$error_tint" 3)
  [ "$marked" -gt 100 ] && break
  sleep 0.1
done
if [ "$marked" -gt 100 ]; then pass "the undecided rows are marked ($marked pixels)"; else fail "no row was marked"; fi
# A run from that preview renames nothing to a guess; the start says so first.
xdotool mousemove $((wx + 900 - 157)) $((wy + 680 - 27)) click 1
answer_yes 'Tolvane' 600 || fail "no question before a run that skips every row"
if grep -q '有 2000 个文件不会被改名' "$SHOWN_TEXT_LOG"; then pass "the start said 2000 files would be left"
else fail "the question said: $(tr '\n' ' ' < "$SHOWN_TEXT_LOG")"; fi
box=$(wait_window 'Tolvane · 结果' 600) || fail "no result box after the run"
sleep 0.5
left=$(find "$runaway" -maxdepth 1 -name 'aaaaaaaaaaaaaaaaaaaaaaaa!_*.txt' | wc -l)
if [ "$left" = 2000 ]; then pass "all 2000 files keep their names"; else fail "$((2000 - left)) files were renamed"; fi
if grep -q '跳过：2000 项' "$SHOWN_TEXT_LOG"; then pass "the result box counts 2000 skipped"
else fail "the result box said: $(tr '\n' ' ' < "$SHOWN_TEXT_LOG")"; fi
xdotool key Return
kill "${pids[-1]}" 2>/dev/null
wait "${pids[-1]}" 2>/dev/null
wait_gone "$title"

# ---------------------------------------------------------------- slow walk
label=slow-walk
mnt=$tmp/mnt
backing=$tmp/backing
if [ -z "$test_fuse" ] || [ ! -e /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
  echo "skip [$label]: no FUSE here"
else
  mkdir -p "$mnt" "$backing/slow" "$tmp/here"
  for i in $(seq 1 4000); do : > "$backing/slow/s$i.txt"; done
  : > "$tmp/here/one.txt"
  : > "$tmp/here/two.txt"
  if "$test_fuse" --delay-us 1000 "$backing" "$mnt" 2>/dev/null; then
    at_exit+=("fusermount3 -u '$mnt' 2>/dev/null || umount -l '$mnt' 2>/dev/null")
    "$prog" "$tmp/here" & pids+=($!)
    win=$(wait_window "$title") || { fail "the window did not appear"; exit 1; }
    read -r wx wy < <(window_origin "$win")
    sleep 1
    # Row 3 of the list is empty with two files listed.
    row3=$(brightness "$win" 640 262 200 20)
    panel=$(brightness "$win" 20 420 280 60)
    # A second start hands the slow folder to this window.
    "$prog" "$mnt/slow"
    if ms=$(until_changed "$win" 20 420 280 60 "$panel" 3000); then
      pass "the progress card came up $ms ms after the hand-over"
    else
      fail "no progress card during the slow walk"
    fi
    carded=$(brightness "$win" 20 420 280 60)
    xdotool key Escape
    if ms=$(until_changed "$win" 20 420 280 60 "$carded" 1000); then
      pass "Esc took the card away in $ms ms"
    else
      fail "Esc did not stop the walk"
    fi
    # Longer than the whole walk takes: nothing of it reaches the list.
    sleep 6
    if [ "$(brightness "$win" 640 262 200 20)" = "$row3" ]; then pass "the list stayed as it was"
    else fail "rows appeared after the walk was stopped"; fi
  else
    echo "skip [$label]: the FUSE file system did not mount"
  fi
fi

[ "$failures" -eq 0 ]
