#!/usr/bin/env bash
# A run killed between the two moves of a file loses no name: files are
# dropped on the real program, a run is started from the keyboard, the process
# is killed (SIGKILL) while a file sits under its temporary name, and the next
# start puts it back and says so once. Afterwards every file has either its
# old name or its planned new one, with its own content, and no temporary name
# is left.
# RECOVERY_MODE=pidns starts every copy in a PID namespace of its own, where
# it has the same process id each time (as sandboxed desktop programs do);
# RECOVERY_MODE=twocopies starts, while the run is still going, a second copy
# with another XDG_RUNTIME_DIR, which must leave the live run's journal and
# files alone.
# Usage: recovery_test.sh TOLVANE DRAG_SOURCE SLOW_MOVES_LIBRARY   (needs DISPLAY)
set -uo pipefail
prog=$1
dragsrc=$2
slowmoves=$3
count=${RECOVERY_FILES:-3000}
mode=${RECOVERY_MODE:-plain}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }
if [ "$mode" = pidns ] && ! unshare --pid --fork --mount-proc true 2>/dev/null; then
  echo "SKIP: no PID namespace can be made here (unshare --pid needs root or user namespaces)"
  exit 77
fi

tag=recovery
source "$(dirname "$0")/lib.sh"
state=$XDG_STATE_HOME/tolvane

temps() { find "$files" -maxdepth 1 -name '.~zv_tmp_*' | wc -l; }

# Starts the program (with the environment given before the call) in the
# background. $launched is what to wait for, $progpid the program itself. In
# a PID namespace the namespace's first process ignores SIGKILL from inside,
# so a shell is that process and the program its child. The namespace gets its
# own /proc: LeakSanitizer stops the program's threads through /proc, and with
# the host's it finds none of them and reports false leaks at exit.
launch() {
  if [ "$mode" = pidns ]; then
    unshare --pid --fork --mount-proc sh -c '"$@" & wait $!' sh "$@" & launched=$!
    progpid=
    for _ in $(seq 1 100); do
      local p=$launched c
      while c=$(ps -o pid= --ppid "$p" | head -n1 | tr -d ' ') && [ -n "$c" ]; do p=$c; done
      [ "$p" != "$launched" ] && [ "$(ps -o comm= -p "$p")" = "$(basename "$1" | cut -c1-15)" ] && { progpid=$p; break; }
      sleep 0.05
    done
    [ -n "$progpid" ] || progpid=$launched
  else
    "$@" & launched=$!
    progpid=$launched
  fi
}

# ---------------------------------------------------------------- the files
# Plain names, Chinese names and names with spaces; each file's content names
# the file it started as.
files=$tmp/files
mkdir -p "$files"
declare -A content
names=()
for i in $(seq 1 "$count"); do
  case $((i % 3)) in
    0) printf -v n '照片 %04d.jpg' "$i" ;;
    1) printf -v n 'file_%04d.txt' "$i" ;;
    2) printf -v n 'note %04d.md' "$i" ;;
  esac
  printf 'payload %d' "$i" > "$files/$n"
  content[$n]="payload $i"
  names+=("$n")
done
# The run numbers the files in the order the drop lists them: by full path.
declare -A planned
k=0
while IFS= read -r n; do
  k=$((k + 1))
  planned[$n]="done_$k.${n##*.}"
done < <(printf '%s\n' "${names[@]}" | LC_ALL=C sort)

# While the first copy's run is stopped mid-way (alive, its journal locked), a
# second copy that does not see the first one's single-instance lock starts
# beside it: it must neither recover nor delete the live run's journal.
second_copy() {
  local journals_before temps_before listing_before other
  journals_before=$(ls "$state")
  temps_before=$(temps)
  listing_before=$(ls -A "$files" | sort | md5sum)
  mkdir -m 0700 "$tmp/run2"
  XDG_RUNTIME_DIR=$tmp/run2 "$prog" & other=$!
  pids+=($other)
  local up=0
  for _ in $(seq 1 100); do
    [ "$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | wc -l)" -ge 2 ] && { up=1; break; }
    sleep 0.1
  done
  if [ $up -eq 1 ]; then
    sleep 0.5
    # A box of the second copy's own.
    if wait_window_of "$other" Tolvane 20 > /dev/null; then
      fail "the second copy showed a notice (recovered a live run?)"
    else
      pass "the second copy ran beside the first and said nothing"
    fi
  else
    pass "the second copy did not come up beside the first"
  fi
  [ "$(ls "$state")" = "$journals_before" ] && pass "the live run's journal untouched" ||
    fail "state folder changed under the live run: $(ls "$state")"
  [ "$(temps)" -eq "$temps_before" ] && [ "$(ls -A "$files" | sort | md5sum)" = "$listing_before" ] &&
    pass "the live run's files untouched" || fail "the second copy moved files of the live run"
  kill "$other" 2>/dev/null
  wait "$other" 2>/dev/null
}

# ---------------------------------------------------------------- the crash
# The preloaded library holds each file under its temporary name for a while,
# so that the kill lands between the two moves.
LD_PRELOAD=$slowmoves SLOW_MOVE_US=40000 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  launch "$prog"
first=$progpid
pids+=($launched $first)
win=$(wait_window "$title") || { fail "the window did not appear"; exit 1; }
drop_files "$win" "$files" || exit 1
sleep 1

type_template "$win" 'done_#'
start_run

# Let some files be renamed, then stop the process while a file is under its
# temporary name, make sure it still is, and kill it there.
killed=0
for _ in $(seq 1 3000); do
  renamed=$(find "$files" -maxdepth 1 -name 'done_*' | wc -l)
  if [ "$renamed" -ge 50 ] && [ "$(temps)" -ge 1 ]; then
    kill -STOP "$first"
    if [ "$(temps)" -ge 1 ]; then
      [ "$mode" = twocopies ] && second_copy
      kill -KILL "$first"
      killed=1
      break
    fi
    kill -CONT "$first"
  fi
  sleep 0.01
done
wait "$launched" 2>/dev/null
[ $killed -eq 1 ] || { fail "the run never reached a point to kill it at"; exit 1; }
left=$(temps)
renamed=$(find "$files" -maxdepth 1 -name 'done_*' | wc -l)
[ "$left" -ge 1 ] && pass "killed mid-run: $left file(s) under a temporary name, $renamed renamed" ||
  fail "no file under a temporary name after the kill"
[ "$renamed" -lt "$count" ] || fail "the run had finished before the kill"
journal=$(ls "$state"/run-*.journal 2>/dev/null | head -n1)
[ -n "$journal" ] && [ -f "$journal" ] && pass "the run's journal is left behind" ||
  fail "no journal of process $first: $(ls -la "$state")"

# ---------------------------------------------------------------- recovery
launch "$prog"
second=$launched
pids+=($second $progpid)
if wait_window 'Tolvane' > /dev/null; then
  pass "recovery notice shown"
  xdotool key Return
else
  fail "no recovery notice"
fi
win=$(wait_window "$title") || fail "the window did not appear after recovery"
sleep 0.3

[ "$(temps)" -eq 0 ] && pass "no temporary name left" || fail "temporary names left: $(temps)"
# The single-instance lock and hand-over socket live beside the journals.
[ -z "$(ls -A "$state" | grep -v '^Tolvane_SingleInstance_Mutex\.')" ] && pass "journal and its lock deleted" || fail "state folder not empty: $(ls -A "$state")"
[ "$(find "$files" -type f | wc -l)" -eq "$count" ] && pass "still $count files" ||
  fail "$(find "$files" -type f | wc -l) files instead of $count"

# Every file under its old name or its planned new one, with its own content.
lost=0
old=0
new=0
has() {  # FILE CONTENT: the file is there and holds exactly that
  local got=
  [ -f "$1" ] || return 1
  IFS= read -r -d '' got < "$1"
  [ "$got" = "$2" ]
}
for n in "${names[@]}"; do
  want=${content[$n]}
  if has "$files/$n" "$want"; then
    old=$((old + 1))
  elif has "$files/${planned[$n]}" "$want"; then
    new=$((new + 1))
  else
    lost=$((lost + 1))
    [ $lost -le 5 ] && echo "  lost: $n (planned ${planned[$n]})"
  fi
done
[ $lost -eq 0 ] && pass "no name lost ($new renamed, $old as before)" || fail "$lost file(s) under neither name"
[ $new -gt 0 ] && [ $old -gt 0 ] || fail "the kill did not land mid-run ($new renamed, $old as before)"

# Close the program; a third start has nothing to tell.
click_close "$win"
wait "$second"; code=$?
[ $code -eq 0 ] && pass "second start closed normally" || fail "exit code after close: $code"

launch "$prog"
third=$launched
pids+=($third $progpid)
wait_window "$title" > /dev/null || fail "the window did not appear on the third start"
if wait_window 'Tolvane' 15 > /dev/null; then
  fail "a recovery notice again on the third start"
  xdotool key Return
else
  pass "told once only"
fi
kill "$progpid" 2>/dev/null
wait "$third" 2>/dev/null

echo "$failures failure(s)"
[ $failures -eq 0 ]
