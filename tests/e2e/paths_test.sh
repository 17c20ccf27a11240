#!/usr/bin/env bash
# Paths given to the program, checked against a real drop of the same paths:
# the same folder and files (names with blanks, Chinese, a byte that is not
# UTF-8) are given once on the command line, once dropped from a drag source,
# and once partly handed to the running window by a second start. Each time a
# numbering template is run, so the names on disk show which files the list
# held and in which order; the three results must be the same. A second start
# with paths exits 0 without a box, even while nine idle senders are connected
# to the running copy; one without paths still shows the notice. Paths that
# cannot be handed over (the lock held, nobody listening) are named, on
# stderr or in a box, and the start exits 5.
# Usage: paths_test.sh TOLVANE DRAG_SOURCE   (needs DISPLAY)
set -uo pipefail
prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dragsrc=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=paths
source "$(dirname "$0")/lib.sh"

raw=$(printf 'raw\376 name.txt')  # byte 0xFE: not UTF-8
sock=$XDG_STATE_HOME/tolvane/Tolvane_SingleInstance_Mutex.sock
lock=$XDG_STATE_HOME/tolvane/Tolvane_SingleInstance_Mutex.lock

# The exit code of a process, or 124 when it had to be killed after 10 s.
wait_exit() {
  local pid=$1
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; wait "$pid" 2>/dev/null; return 124; }
  wait "$pid"
}

fixture() {  # DIR: a folder (with a sub-folder) and two loose files
  mkdir -p "$1/my folder/sub"
  printf 1 >"$1/my folder/b 二.txt"
  printf 2 >"$1/my folder/A.txt"
  printf 3 >"$1/my folder/sub/c$(printf '\377').txt"
  printf 4 >"$1/单独 文件.txt"
  printf 5 >"$1/$raw"
}
layout() {  # DIR: every file as "relative path=content", sorted bytewise
  (cd "$1" && find . -type f -printf '%P=' -exec cat {} \; -printf '\n' | LC_ALL=C sort)
}

# Puts "#-*" in the template field (the start before left its own there),
# runs, closes the result box, then closes the window. Numbers follow the
# list's order: they show what it held.
rename_and_close() {  # WINDOW PID
  set_template "$1" '#-*'
  start_run
  if wait_window 'Tolvane · 结果' >/dev/null; then xdotool key Return; else fail "no result box"; fi
  sleep 0.3
  click_close "$1"
  wait_exit "$2" || fail "exit code after close: $?"
}

expected=$(printf '%s\n' "4-单独 文件.txt=4" "5-$raw=5" "my folder/1-A.txt=2" "my folder/2-b 二.txt=1" \
  "my folder/sub/3-c$(printf '\377').txt=3" | LC_ALL=C sort)

# ------------------------------------------------ 1. a real drop of the paths
fixture "$tmp/drop"
"$prog" & pid=$!; pids+=($pid)
win=$(wait_window "$title") || { fail "the window did not appear"; exit 1; }
drop_files "$win" "$tmp/drop/my folder" "$tmp/drop/单独 文件.txt" "$tmp/drop/$raw" || exit 1
sleep 0.5
rename_and_close "$win" "$pid"
dropped=$(layout "$tmp/drop")
[ "$dropped" = "$expected" ] && pass "a drop numbers the files in the expected order" ||
  fail "after the drop: $(printf '%s' "$dropped" | tr '\n' '|')"

# ------------------------------------ 2. the same paths on the command line
# Relative ones from inside the fixture, and one absolute, as a shell gives them.
fixture "$tmp/args"
(cd "$tmp/args" && exec "$prog" "my folder/" "./单独 文件.txt" "$tmp/args/$raw") & pid=$!; pids+=($pid)
win=$(wait_window "$title") || { fail "the window did not appear (paths on the command line)"; exit 1; }
sleep 0.3
rename_and_close "$win" "$pid"
given=$(layout "$tmp/args")
[ "$given" = "$dropped" ] && pass "paths on the command line are taken in as a drop of them" ||
  fail "after the command line: $(printf '%s' "$given" | tr '\n' '|')"

# -------------------- 3. a second start hands its paths to the running window
fixture "$tmp/handed"
"$prog" "$tmp/handed/my folder" & pid=$!; pids+=($pid)
win=$(wait_window "$title") || { fail "the window did not appear (first copy)"; exit 1; }
# Nine senders that connect and say nothing do not keep the real one out.
node -e 'const net = require("net");
  for (let i = 0; i < 9; i++) net.connect(process.argv[1]).on("error", () => {});
  setTimeout(() => {}, 60000);' "$sock" & idlers=$!; pids+=($idlers)
sleep 0.5
kill -0 "$idlers" 2>/dev/null || fail "the idle senders did not start (node)"
# Started from elsewhere and without a runtime folder: the same user's copies
# still find each other.
(cd / && exec env -u XDG_RUNTIME_DIR "$prog" "$tmp/handed/单独 文件.txt" "$tmp/handed/$raw") & second=$!
wait_exit "$second"; code=$?
[ $code -eq 0 ] && pass "a second start with paths exits 0" || fail "second start with paths: exit $code"
if box=$(wait_window 'Tolvane' 10); then
  fail "a second start with paths showed a box"
  xdotool key Return
else
  pass "no box from a second start with paths"
fi

# Without paths the running window only comes to the front: no box, and
# the later copy gives way at once.
"$prog" --mousedbg & third=$!
wait_exit "$third"; code=$?
[ $code -eq 0 ] && pass "a second start without paths exits 0" || fail "second start without paths: exit $code"
if box=$(wait_window 'Tolvane' 10); then
  fail "a second start without paths showed a box"
  xdotool key Return
else
  pass "no box from a second start without paths"
fi

kill "$idlers" 2>/dev/null
rename_and_close "$win" "$pid"
handed=$(layout "$tmp/handed")
[ "$handed" = "$dropped" ] && pass "handed paths join the running window's list as a drop would" ||
  fail "after handing over: $(printf '%s' "$handed" | tr '\n' '|')"

# ------------- 4. paths that cannot be handed over are named, not dropped
# The lock is held (here by this script) and nobody listens: the second start
# says which paths did not get through, on stderr without a display and in a
# box with one, and exits 5.
exec 9>"$lock"
flock -n 9 || fail "could not hold the lock"
env -u DISPLAY "$prog" "$tmp/handed/my folder" 9>&- 2>"$tmp/not-handed.err"; code=$?
[ $code -eq 5 ] && grep -qF "$tmp/handed/my folder" "$tmp/not-handed.err" &&
  pass "paths not handed over are named on stderr" || fail "not handed over, no display: exit $code, $(cat "$tmp/not-handed.err")"
"$prog" "$tmp/handed/my folder" 9>&- & fourth=$!; pids+=($fourth)
if box=$(wait_window_of "$fourth" 'Tolvane' 200); then
  xdotool key Return
  wait_exit "$fourth"; code=$?
  [ $code -eq 5 ] && pass "paths not handed over are named in a box" || fail "not handed over: exit $code"
else
  fail "no box for paths not handed over"
fi
exec 9>&-

echo "$failures failure(s)"
[ $failures -eq 0 ]
