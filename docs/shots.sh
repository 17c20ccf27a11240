# Shared by the scripts that take the screenshots under docs/: a private home
# and state folder, starting the program and finding its window, and a shot
# of the window's rectangle. Source it after setting `prog` and `out`; it
# sets tmp (removed on exit), pid, win, X, Y, WIDTH and HEIGHT.
tmp=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_STATE_HOME=$tmp/state XDG_CONFIG_HOME=$tmp/config NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
title='Tolvane · 批量文件改名'

# Starts the program on ARGS (with ENV=VALUE words first, if any) and waits
# for its window.
start() {  # [ENV=VALUE ...] ARGS...
  env "$@" & pid=$!
  win=
  for _ in $(seq 100); do win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) && [ -n "$win" ] && break; sleep 0.1; done
  sleep 0.5
  xdotool windowfocus --sync "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
}

# The window as it is on the screen, into $out/NAME.png.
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
