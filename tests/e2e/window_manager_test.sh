#!/usr/bin/env bash
# Maximise and restore on a display of the test's own: first with no window
# manager (the window covers the work area itself), then under openbox (the
# manager maximises, and the program's idea of the state follows the window's).
# Usage: window_manager_test.sh TOLVANE X_PROBE
set -uo pipefail
prog=$1
probe=$2
command -v Xvfb >/dev/null || { echo "no Xvfb"; exit 1; }
command -v openbox >/dev/null || { echo "no openbox"; exit 1; }

tag=wm
source "$(dirname "$0")/lib.sh"

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null & pids+=($!)
for _ in $(seq 1 300); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display")


# Polls the window's rectangle until it is the one wanted (up to 6 s); prints the last one seen.
wait_geometry() {
  local win=$1 want=$2 got
  for _ in $(seq 1 120); do
    got=$("$probe" geometry "$win")
    [ "$got" = "$want" ] && break
    sleep 0.05
  done
  echo "$got"
}

run_case() {
  local wm=$1 win g0 got work x y w h code
  "$prog" & local app=$!
  pids+=($app)
  win=$(wait_window "$title") || { fail "$wm: the window did not appear"; return; }
  # Away from the centre, so that a restore has a place of its own to go back to.
  xdotool windowmove --sync "$win" 230 140 2>/dev/null; sleep 0.5
  g0=$("$probe" geometry "$win")
  work=$("$probe" workarea)
  read -r x y w h <<<"$g0"
  pass "$wm: window at $g0, work area $work"

  # Double clicks on the header, several times over: each one toggles.
  local ok=1
  for round in 1 2 3 4; do
    read -r x y w h < <("$probe" geometry "$win")
    xdotool mousemove $((x + 560)) $((y + 20)) click --repeat 2 --delay 60 1
    got=$(wait_geometry "$win" "$work")
    [ "$got" = "$work" ] || { fail "$wm: double click $round did not maximise onto the work area ($got)"; ok=0; break; }
    if [ "$wm" = openbox ] && [ "$("$probe" state "$win")" != maximized ]; then
      fail "$wm: maximised without the manager knowing"; ok=0; break
    fi
    sleep 0.6   # no triple click
    xdotool mousemove 560 20 click --repeat 2 --delay 60 1
    got=$(wait_geometry "$win" "$g0")
    [ "$got" = "$g0" ] || { fail "$wm: double click $round did not restore $g0 ($got)"; ok=0; break; }
    sleep 0.6
  done
  [ $ok -eq 1 ] && pass "$wm: four double clicks on the header maximise and restore exactly"

  # The caption button: one click each way.
  read -r x y w h < <("$probe" geometry "$win")
  xdotool mousemove $((x + w - 69)) $((y + 22)) click 1
  got=$(wait_geometry "$win" "$work")
  [ "$got" = "$work" ] && pass "$wm: the maximise button" || fail "$wm: maximise button gave $got"
  sleep 0.3
  read -r x y w h <<<"$work"
  xdotool mousemove $((x + w - 69)) $((y + 22)) click 1
  got=$(wait_geometry "$win" "$g0")
  [ "$got" = "$g0" ] && pass "$wm: one click on the restore button" || fail "$wm: restore button gave $got"

  if [ "$wm" = openbox ]; then
    # Maximised by the manager itself (its keys, a pager): the program follows,
    # so its restore button needs one click and brings back the rectangle.
    "$probe" wm-maximize "$win" 1
    got=$(wait_geometry "$win" "$work")
    [ "$got" = "$work" ] || fail "openbox: the manager's maximise gave $got"
    sleep 0.3
    read -r x y w h <<<"$work"
    xdotool mousemove $((x + w - 69)) $((y + 22)) click 1
    got=$(wait_geometry "$win" "$g0")
    [ "$got" = "$g0" ] && pass "openbox: restore after the manager's maximise, one click" ||
      fail "openbox: after the manager's maximise one click on restore gave $got"
  fi

  # Edge resizing still works after all the toggling.
  read -r x y w h < <("$probe" geometry "$win")
  local bx=$((x + w - 2)) by=$((y + h - 2))
  xdotool mousemove $bx $by sleep 0.1 mousedown 1 sleep 0.1 mousemove $((bx + 40)) $((by + 30)) sleep 0.1 \
    mousemove $((bx + 80)) $((by + 60)) sleep 0.3 mouseup 1
  sleep 1
  read -r _ _ w2 h2 < <("$probe" geometry "$win")
  [ "$w2" -gt "$w" ] && [ "$h2" -gt "$h" ] && pass "$wm: resized by the corner to $w2 x $h2" ||
    fail "$wm: the corner did not resize ($w x $h -> $w2 x $h2)"

  # A second start without paths: the window comes back to the front (from
  # minimised, where a manager can minimise), the second copy ends at once,
  # and no box of its own shows.
  if [ "$wm" = openbox ]; then
    xdotool windowminimize --sync "$win" 2>/dev/null
    sleep 0.3
    xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -qx "$win" && fail "openbox: the window did not minimise"
  fi
  local start took
  start=$(date +%s%N)
  timeout 10 "$prog"; code=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $code -eq 0 ] && [ $took -lt 5000 ] && pass "$wm: a second start gives way in $took ms" ||
    fail "$wm: a second start: exit $code after $took ms"
  local shown=""
  for _ in $(seq 1 40); do
    shown=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -x "$win")
    if [ -n "$shown" ] && { [ "$wm" = none ] || [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ]; }; then break; fi
    shown=""
    sleep 0.1
  done
  [ -n "$shown" ] && pass "$wm: the window is back in front" ||
    fail "$wm: after a second start the window is not in front (active: $(xdotool getactivewindow 2>/dev/null), ours $win)"
  notice_shown && fail "$wm: the second copy showed a box"

  read -r x y w h < <("$probe" geometry "$win")
  xdotool mousemove $((x + w - 23)) $((y + 22)) click 1
  wait $app; local code=$?
  [ $code -eq 0 ] || fail "$wm: exit code $code"
}

"$probe" wm >/dev/null && { echo "a window manager is already running"; exit 1; }
run_case none

openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 1 50); do "$probe" wm >/dev/null && break; sleep 0.1; done
"$probe" wm >/dev/null || { fail "openbox did not start"; echo "$failures failure(s)"; exit 1; }
run_case openbox

echo "$failures failure(s)"
[ $failures -eq 0 ]
