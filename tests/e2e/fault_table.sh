#!/usr/bin/env bash
# The fault table: the real program renames a folder of files while one call
# fails, lies or dies (tests/e2e/fault_shim.c, preloaded), or while the file
# system has neither no-replace rename nor links; then it is started once
# more. After each, one invariant: every file holds its own content under its
# old or its planned new name, no temporary name is left unless the user was
# shown a box (its path is in it), and no journal is left unless an entry is
# still unsettled (a temporary name is still there).
# Usage: fault_table.sh TOLVANE DRAG_SOURCE FAULT_SHIM   (needs DISPLAY)
set -uo pipefail
prog=$1
dragsrc=$2
shim=$3
count=${FAULT_FILES:-40}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=faults
source "$(dirname "$0")/lib.sh"

# Drops the folder's files on the window, types the template and starts the run.
drop_and_run() {  # WINDOW
  drop_files "$1" "$files" || return 1
  sleep 0.8
  kill "$drag_pid" 2>/dev/null
  type_template "$1" 'done_#'
  xdotool key Return
}

# One later start, without the fault: it may tell of files put back (with
# "needed", it must).
later_start() {  # [needed]
  "$prog" & local second=$!
  pids+=($second)
  wait_window_of "$second" "$title" 100 > /dev/null || fail "the window did not appear on the later start"
  if wait_window_of "$second" Tolvane "$([ "${1:-}" = needed ] && echo 30 || echo 15)" > /dev/null; then
    pass "later start: a notice"
    xdotool key Return
  elif [ "${1:-}" = needed ]; then
    fail "later start: no notice"
  fi
  sleep 0.3
  kill "$second" 2>/dev/null
  wait "$second" 2>/dev/null
}

# ------------------------------------------------------------------ one case
# LABEL EXPECT ENV...: EXPECT lists what the first start must show:
#   question  the box asking whether to go on without a journal (declined)
#   result    the result box;  dies  the process is killed by the fault
scenario() {
  label=$1
  local expect=$2
  shift 2
  files=$tmp/$label/files
  export XDG_STATE_HOME=$tmp/$label/state XDG_RUNTIME_DIR=$tmp/$label/run
  mkdir -p "$files" "$XDG_STATE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
  local state=$XDG_STATE_HOME/tolvane
  declare -A content planned
  local names=() n i k
  for i in $(seq 1 "$count"); do
    case $((i % 2)) in 0) printf -v n '照片 %03d.jpg' "$i" ;; 1) printf -v n 'file_%03d.txt' "$i" ;; esac
    printf 'payload %d' "$i" > "$files/$n"
    content[$n]="payload $i"
    names+=("$n")
  done
  k=0
  while IFS= read -r n; do
    k=$((k + 1))
    planned[$n]="done_$k.${n##*.}"
  done < <(printf '%s\n' "${names[@]}" | LC_ALL=C sort)

  # The first start, with the fault.
  (
    [ -n "${ULIMIT_F:-}" ] && ulimit -f "$ULIMIT_F"
    exec env "$@" LD_PRELOAD="$shim" ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "$prog"
  ) &
  local first=$! win seen=
  pids+=($first)
  win=$(wait_window_of "$first" "$title" 100) || { fail "the window did not appear"; return; }
  drop_and_run "$win" || return
  for _ in $(seq 1 150); do
    if ! kill -0 "$first" 2>/dev/null; then seen=dies; break; fi
    if window_of "$first" 'Tolvane · 结果' > /dev/null; then seen=result; break; fi
    if window_of "$first" Tolvane > /dev/null; then seen=question; break; fi
    sleep 0.1
  done
  [ "$seen" = "$expect" ] && pass "first start: $seen" || fail "first start: '$seen', expected '$expect'"
  if [ "$seen" = question ]; then
    # Declined (the default): nothing may have moved.
    wait_window_of "$first" Tolvane 10 > /dev/null && xdotool key Return
    sleep 0.5
    [ "$(find "$files" -name 'done_*' | wc -l)" -eq 0 ] && pass "declined: no file moved" || fail "files moved after a no"
  elif [ "$seen" = result ]; then
    wait_window_of "$first" 'Tolvane · 结果' 10 > /dev/null && xdotool key Return
  fi
  kill "$first" 2>/dev/null
  wait "$first" 2>/dev/null
  local leftover_first
  leftover_first=$(find "$files" -name '.~zv_tmp_*' | wc -l)
  if [ "$leftover_first" -gt 0 ]; then
    [ "$seen" = result ] || [ "$seen" = dies ] || fail "$leftover_first temporary name(s) left without a box"
    [ -n "$(ls "$state"/run-*.journal 2>/dev/null)" ] && pass "$leftover_first file(s) under a temporary name keep their journal" ||
      fail "temporary names left, no journal"
  fi

  later_start

  # The invariant.
  local lost=0 old=0 new=0 got temps journals
  for n in "${names[@]}"; do
    if [ -f "$files/$n" ] && [ "$(cat "$files/$n")" = "${content[$n]}" ]; then old=$((old + 1))
    elif [ -f "$files/${planned[$n]}" ] && [ "$(cat "$files/${planned[$n]}")" = "${content[$n]}" ]; then new=$((new + 1))
    else lost=$((lost + 1)); [ $lost -le 3 ] && echo "  lost: $n (planned ${planned[$n]})"
    fi
  done
  got=$(find "$files" -type f | wc -l)
  temps=$(find "$files" -name '.~zv_tmp_*' | wc -l)
  journals=$(ls "$state"/run-*.journal 2>/dev/null | wc -l)
  [ $lost -eq 0 ] && [ "$got" -eq "$count" ] && pass "every file under its old or new name ($new new, $old old)" ||
    fail "$lost file(s) under neither name; $got files for $count"
  [ "$temps" -eq 0 ] && pass "no temporary name left" || fail "$temps temporary name(s) left after the later start"
  [ "$journals" -eq 0 ] || [ "$temps" -gt 0 ] && pass "no journal without an unsettled entry" ||
    fail "a journal is left with nothing unsettled: $(ls -A "$state")"
  [ -z "$(ls "$state" 2>/dev/null | grep -v '\.journal$\|\.journal\.lock$\|^Tolvane_SingleInstance_Mutex\.')" ] || fail "stray state files: $(ls -A "$state")"
  [ "$(ls -A "$state" 2>/dev/null | grep -c 'part$')" -eq 0 ] || fail "a .part file is left"
  unset content planned
}

js=/tolvane/run-
scenario killed-between-moves dies FAULT_OP=renameat2 FAULT_N=9 FAULT_ACTION=kill-after FAULT_MATCH=.~zv_tmp_
scenario second-move-and-rollback-fail result FAULT_OP=renameat2 FAULT_N=4 FAULT_TIMES=2 FAULT_ERRNO=5
scenario a-move-that-happened-reports-an-error result FAULT_OP=renameat2 FAULT_N=3 FAULT_ACTION=lie
scenario link-fallback-killed-after-link dies NO_RENAMEAT2=1 FAULT_OP=link FAULT_N=9 FAULT_ACTION=kill-after
scenario link-fallback-killed-in-second-move dies NO_RENAMEAT2=1 FAULT_OP=link FAULT_N=10 FAULT_ACTION=kill-after
scenario neither-noreplace-nor-link result NO_RENAMEAT2=1 NO_LINK=1
scenario journal-write-fails question FAULT_OP=write FAULT_MATCH=$js FAULT_ERRNO=28
scenario killed-at-journal-fsync dies FAULT_OP=fsync FAULT_MATCH=$js FAULT_ACTION=kill
scenario killed-at-journal-rename dies FAULT_OP=rename FAULT_MATCH=$js FAULT_ACTION=kill
scenario killed-removing-the-journal dies FAULT_OP=unlink FAULT_MATCH=$js FAULT_ACTION=kill
# A file-size limit (in 512-byte blocks here) below the journal's size.
ULIMIT_F=1 scenario file-size-limit question

# ------------------------------------------------------- undo of a case-only run
# A run that changes only letter case ("file" → "File" on the replace page),
# then Ctrl+Z, killed after the first move of the undo: that file sits under
# its temporary name, which only the undo's journal knows. The next start
# puts it back under the name the run gave it.
undo_scenario() {
  label=case-only-undo-killed-between-moves
  local n=6 i
  files=$tmp/$label/files
  export XDG_STATE_HOME=$tmp/$label/state XDG_RUNTIME_DIR=$tmp/$label/run
  mkdir -p "$files" "$XDG_STATE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
  local state=$XDG_STATE_HOME/tolvane
  for i in $(seq 1 $n); do printf 'payload %d' "$i" > "$files/file_00$i.txt"; done

  # The run takes two moves per file through a temporary name; the undo's
  # first move is the one after those.
  env FAULT_OP=renameat2 FAULT_MATCH=.~zv_tmp_ FAULT_N=$((2 * n + 1)) FAULT_ACTION=kill-after LD_PRELOAD="$shim" \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "$prog" &
  local first=$! win wx wy
  pids+=($first)
  win=$(wait_window_of "$first" "$title" 100) || { fail "the window did not appear"; return; }
  drop_files "$win" "$files" || return
  sleep 0.8
  kill "$drag_pid" 2>/dev/null
  read -r wx wy < <(window_origin "$win")
  xdotool mousemove $((wx + 108)) $((wy + 72)) click 1 sleep 0.2   # the replace page
  xdotool mousemove $((wx + 170)) $((wy + 136)) click 1 sleep 0.2 type --delay 30 file
  xdotool mousemove $((wx + 170)) $((wy + 198)) click 1 sleep 0.2 type --delay 30 File
  xdotool key Return
  if wait_window_of "$first" 'Tolvane · 结果' 100 > /dev/null; then
    xdotool key Return
    sleep 0.3
    [ "$(find "$files" -name 'File_00*' | wc -l)" -eq $n ] && pass "the run renamed every file" ||
      fail "the run renamed $(find "$files" -name 'File_00*' | wc -l) of $n files"
  else
    fail "no result box after the run"
  fi
  wait_window_of "$first" "$title" 20 > /dev/null
  xdotool key ctrl+z
  for _ in $(seq 1 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$first" 2>/dev/null; then fail "the undo was not killed"; kill "$first"; fi
  wait "$first" 2>/dev/null
  [ "$(find "$files" -name '.~zv_tmp_*' | wc -l)" -eq 1 ] && pass "one file under its temporary name" ||
    fail "$(find "$files" -name '.~zv_tmp_*' | wc -l) files under a temporary name, expected 1"
  [ -n "$(ls "$state"/run-*.journal 2>/dev/null)" ] && pass "the undo left its journal" || fail "no journal for the undo"

  later_start needed
  local lost=0
  for i in $(seq 1 $n); do
    [ "$(cat "$files/file_00$i.txt" 2>/dev/null || cat "$files/File_00$i.txt" 2>/dev/null)" = "payload $i" ] ||
      lost=$((lost + 1))
  done
  [ $lost -eq 0 ] && [ "$(find "$files" -type f | wc -l)" -eq $n ] && pass "every file under its old or new name" ||
    fail "$lost file(s) under neither name: $(ls -A "$files")"
  [ -z "$(ls "$state"/run-*.journal 2>/dev/null)" ] && pass "no journal left" || fail "a journal is left: $(ls -A "$state")"
}
undo_scenario

echo "$failures failure(s)"
[ $failures -eq 0 ]
