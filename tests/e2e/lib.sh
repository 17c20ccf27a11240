# Shared by the end-to-end tests of the desktop program: a private home and
# state folder, the processes to end on exit, pass/fail counting, finding
# windows, and dropping files on the window from the drag source.
# Source it after setting `tag` (and `dragsrc` to drop files); it sets tmp,
# pids, failures and title. A `label` set later prefixes every result line.
tmp=$(mktemp -d "/tmp/tolvane-$tag-XXXXXX")
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_STATE_HOME=$tmp/state XDG_CONFIG_HOME=$tmp/config
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
pids=()
# Latest first; a stopped process is woken, or it would not see the signal.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -CONT "${pids[$i]}" 2>/dev/null; kill "${pids[$i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL${label:+ [$label]}: $*"; failures=$((failures + 1)); }
pass() { echo "ok${label:+ [$label]}: $*"; }

title='Tolvane · 批量文件改名'

# Waits (up to TENTHS tenths of a second, 300 unless given) for a visible
# window of exactly this name and gives it the keyboard (without a window
# manager nobody else does); prints its id.
wait_window() {  # NAME [TENTHS]
  local id
  for _ in $(seq 1 "${2:-300}"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then
      sleep 0.3
      xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits until no visible window has exactly this name.
wait_gone() {
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

window_origin() {  # WINDOW: prints "X Y"
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

# Offers the paths from the drag source as a file manager does and drops them
# on the window's file list: press, a first small move, halfway, over the
# list, one pixel more, release. The drag source stays up (its id in
# drag_pid, also in pids) until the caller has let the drop finish.
drop_files() {  # WINDOW PATH...
  local win=$1 src sx sy wx wy tx ty
  shift
  "$dragsrc" "$@" & drag_pid=$!
  pids+=($drag_pid)
  src=$(wait_window 'tolvane-drag-source' 100) || { fail "drag source did not appear"; return 1; }
  read -r sx sy < <(window_origin "$src")
  read -r wx wy < <(window_origin "$win")
  sx=$((sx + 100)); sy=$((sy + 75)); tx=$((wx + 620)); ty=$((wy + 300))
  xdotool mousemove $sx $sy sleep 0.05 mousedown 1 sleep 0.1 mousemove $((sx + 20)) $((sy + 10)) sleep 0.1 \
    mousemove $(((sx + tx) / 2)) $(((sy + ty) / 2)) sleep 0.1 mousemove $tx $ty sleep 0.1 \
    mousemove $((tx + 1)) $((ty + 1)) sleep 0.3 mouseup 1
}

# Clicks into the window's template field and types TEXT (nothing pressed after).
type_template() {  # WINDOW TEXT
  local wx wy
  read -r wx wy < <(window_origin "$1")
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool mousemove $((wx + 170)) $((wy + 136)) click 1
  sleep 0.2
  xdotool type --delay 30 "$2"
}

# Clicks the close button the window paints at its top right.
click_close() {  # WINDOW
  local wx wy ww
  read -r wx wy < <(window_origin "$1")
  ww=$(xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH=/{print $2}')
  xdotool mousemove $((wx + ww - 23)) $((wy + 22)) click 1
}

# The visible window of process PID named exactly NAME (xdotool matches names
# without regard to case, and GTK's leader window is called "tolvane").
window_of() {  # PID NAME
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ] && { echo "$w"; return 0; }
  done
  return 1
}

# Waits up to TENTHS tenths of a second for it while the process lives, and
# gives it the keyboard; prints its id.
wait_window_of() {  # PID NAME TENTHS
  local id
  for _ in $(seq 1 "$3"); do
    id=$(window_of "$1" "$2") && { sleep 0.2; xdotool windowfocus --sync "$id" 2>/dev/null; echo "$id"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
