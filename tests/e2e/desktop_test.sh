#!/usr/bin/env bash
# The desktop program driven as a person would, on a real X server: files are
# dropped from a drag source the way a file manager offers them, a template is
# typed, Enter starts the run, the result box is closed, Ctrl+Z undoes it.
# Usage: desktop_test.sh TOLVANE DRAG_SOURCE   (needs DISPLAY)
set -uo pipefail
prog=$1
dragsrc=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tmp=$(mktemp -d /tmp/tolvane-e2e-XXXXXX)
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_STATE_HOME=$tmp/state
mkdir -p "$HOME" "$XDG_STATE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
diag=$XDG_STATE_HOME/tolvane/diagnostics
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

title='Tolvane · 批量文件改名'

# Waits for a window of exactly this name; prints its id.
wait_window() {
  local name=$1 id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1)
    # Without a window manager nobody gives the new window the keyboard: we do.
    [ -n "$id" ] && { sleep 0.3; xdotool windowfocus --sync "$id" 2>/dev/null; echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

window_origin() {  # prints "X Y" of a window
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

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

# ---------------------------------------------------------------- the window
mkdir -p "$tmp/files/sub"
printf 'alpha' > "$tmp/files/a.txt"
printf 'bravo' > "$tmp/files/b.txt"
printf 'charlie' > "$tmp/files/sub/c.txt"

"$prog" & pids+=($!)
win=$(wait_window "$title") || { fail "the window did not appear"; exit 1; }
read -r wx wy < <(window_origin "$win")
pass "window mapped at $wx,$wy"

# A second copy gives way with the notice and exits 0.
"$prog" & second=$!
if notice=$(wait_window 'Tolvane'); then
  xdotool key Return
  for _ in $(seq 1 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
  kill "$second" 2>/dev/null
  wait "$second"; code=$?
  [ $code -eq 0 ] && pass "second copy gives way" || fail "second copy exit $code"
else
  kill "$second" 2>/dev/null
  fail "no notice from the second copy"
fi

# Drop the folder from the drag source onto the file list.
"$dragsrc" "$tmp/files" & pids+=($!)
src=$(wait_window 'tolvane-drag-source') || { fail "drag source did not appear"; exit 1; }
read -r sx sy < <(window_origin "$src")
sx=$((sx + 100)); sy=$((sy + 75))
tx=$((wx + 620)); ty=$((wy + 300))
xdotool mousemove $sx $sy sleep 0.05 mousedown 1 sleep 0.1 mousemove $((sx + 20)) $((sy + 10)) sleep 0.1 \
  mousemove $(((sx + tx) / 2)) $(((sy + ty) / 2)) sleep 0.1 mousemove $tx $ty sleep 0.1 \
  mousemove $((tx + 1)) $((ty + 1)) sleep 0.3 mouseup 1
sleep 0.5

# Type a template into the focused template field and start with Enter.
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool mousemove $((wx + 170)) $((wy + 136)) click 1
sleep 0.2
xdotool type --delay 30 'renamed_#'
xdotool key Return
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
read -r wx wy < <(window_origin "$win")
read -r ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h}')
xdotool mousemove $((wx + ww - 23)) $((wy + 22)) click 1
wait "${pids[0]}"; code=$?
[ $code -eq 0 ] && pass "close button" || fail "exit code after close: $code"

echo "$failures failure(s)"
[ $failures -eq 0 ]
