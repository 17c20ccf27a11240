#!/usr/bin/env bash
# The fault table: the real program renames a folder of files while one call
# fails, lies or dies (tests/e2e/fault_shim.c, preloaded), or while the file
# system has neither no-replace rename nor links; then it is started once
# more. Then kill rounds: the program renames a folder given on its command
# line and is killed (SIGKILL) at a random moment of the run, on the
# temporary folder and, as root, on FUSE FAT and exFAT images; then it is
# started once more. After each case and round, one invariant (check_invariant
# in lib.sh): every file once, under its old name, its planned name or a
# temporary name a box named; no empty file; no box claiming more than was
# put back. The boxes' text is read through tests/e2e/shown_text.c.
# Usage: fault_table.sh TOLVANE DRAG_SOURCE FAULT_SHIM SHOWN_TEXT SLOW_MOVES   (needs DISPLAY)
#   FAULT_FILES         files of a fixed case (40)
#   FAULT_KILL_ROUNDS   kill rounds per file system (4)
#   FAULT_KILL_FILES    files of a round (by file system, below)
#   FAULT_SEED          the seed of the kill moments (1)
#   FAULT_KILL_PAUSE_US how long a round's file sits under its temporary name
#                       (2000; tests/e2e/slow_moves.c)
#   FAULT_ONLY          run only the fixed cases (table) or the rounds (kills)
set -uo pipefail
prog=$1
dragsrc=$2
shim=$3
shown=${4:-}
slow=${5:-}
count=${FAULT_FILES:-40}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }
asan=ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

tag=faults
source "$(dirname "$0")/lib.sh"

# Drops the folder's files on the window, types the template and starts the run.
drop_and_run() {  # WINDOW
  drop_files "$1" "$files" || return 1
  sleep 0.8
  kill "$drag_pid" 2>/dev/null
  type_template "$1" 'done_#'
  start_run
}

# One later start, without the fault: it may tell of files put back (with
# "needed", it must). Sets later_notice (1 when a box was shown) and
# later_shown (the text of its boxes, as painted).
later_start() {  # LOG [needed]
  local log=$1 needed=${2:-} box
  rm -f "$log"
  env ${shown:+LD_PRELOAD=$shown SHOWN_TEXT_LOG=$log} "$asan" "$prog" & local second=$!
  pids+=($second)
  wait_window_of "$second" "$title" 100 > /dev/null || fail "the window did not appear on the later start"
  later_notice=0
  if box=$(wait_window_of "$second" Tolvane "$([ "$needed" = needed ] && echo 30 || echo 15)"); then
    later_notice=1
    pass "later start: a notice"
    # Each box in turn (a notice of a journal that could not be read may come too).
    for _ in 1 2 3; do
      xdotool key Return
      for _ in $(seq 1 30); do window_of "$second" Tolvane > /dev/null || break; sleep 0.1; done
      box=$(wait_window_of "$second" Tolvane 5) || break
    done
  elif [ "$needed" = needed ]; then
    fail "later start: no notice"
  fi
  sleep 0.3
  kill "$second" 2>/dev/null
  wait "$second" 2>/dev/null
  later_shown=$(cat "$log" 2>/dev/null)
}

# What is left in the state folder besides journals: nothing but the
# single-instance lock and its socket, and the undo history.
check_state_folder() {  # STATE FOLDER
  local state=$1 temps journals
  temps=$(find "$2" -maxdepth 1 -name '.~zv_tmp_*' | wc -l)
  journals=$(ls "$state"/run-*.journal 2>/dev/null | wc -l)
  [ "$journals" -eq 0 ] || [ "$temps" -gt 0 ] && pass "no journal without an unsettled entry" ||
    fail "a journal is left with nothing unsettled: $(ls -A "$state")"
  [ -z "$(ls "$state" 2>/dev/null | grep -v '\.journal$\|\.journal\.lock$\|^Tolvane_SingleInstance_Mutex\.\|^undo-history\.json$')" ] ||
    fail "stray state files: $(ls -A "$state")"
  [ "$(ls -A "$state" 2>/dev/null | grep -c 'part$')" -eq 0 ] || fail "a .part file is left"
}

# ------------------------------------------------------------------ one case
# LABEL EXPECT ENV...: EXPECT lists what the first start must show:
#   question  the box asking whether to go on without a journal (declined)
#   result    the result box;  dies  the process is killed by the fault
scenario() {
  label=$1
  local expect=$2
  shift 2
  local dir=$tmp/$label
  files=$dir/files
  export XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config
  mkdir -p "$files" "$XDG_STATE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
  local state=$XDG_STATE_HOME/tolvane
  local -A content=() owner=() planned=() hidden=()
  make_fixture "$files" "$count"

  # The first start, with the fault.
  (
    [ -n "${ULIMIT_F:-}" ] && ulimit -f "$ULIMIT_F"
    exec env "$@" LD_PRELOAD="$shim${shown:+ $shown}" SHOWN_TEXT_LOG="$dir/first.shown" "$asan" "$prog"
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
    # The result box names each file it leaves under a temporary name (a
    # few of them, then how many).
    if [ "$seen" = result ] && [ -s "$dir/first.shown" ] && [ "$leftover_first" -le 5 ]; then
      local t
      while IFS= read -r -d '' t; do
        [ -s "$t" ] || continue
        grep -qF -- "$t" "$dir/first.shown" && pass "the result box names ${t##*/}" ||
          fail "the result box does not name ${t##*/}: $(tr '\n' '|' < "$dir/first.shown")"
      done < <(find "$files" -maxdepth 1 -name '.~zv_tmp_*' -print0)
    fi
  fi

  note_hidden "$files"
  later_start "$dir/later.shown"
  check_invariant "$files" "$state" "$later_shown" "$later_notice"
  # Here nothing stands in the way of putting every file back.
  local temps
  temps=$(find "$files" -name '.~zv_tmp_*' | wc -l)
  [ "$temps" -eq 0 ] && pass "no temporary name left" || fail "$temps temporary name(s) left after the later start"
  check_state_folder "$state" "$files"
}

# ------------------------------------------------------- undo of a case-only run
# A run that changes only letter case ("file" → "File" on the replace page),
# then Ctrl+Z, killed after the first move of the undo: that file sits under
# its temporary name, which only the undo's journal knows. The next start
# puts it back under the name the run gave it.
undo_scenario() {
  label=case-only-undo-killed-between-moves
  local n=6 i dir=$tmp/case-only-undo-killed-between-moves
  files=$dir/files
  export XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config
  mkdir -p "$files" "$XDG_STATE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
  local state=$XDG_STATE_HOME/tolvane
  # Seen from the undo that is cut short: a file's old name is the one the
  # run gave it, its planned name the one the undo takes it back to.
  local -A content=() owner=() planned=() hidden=()
  for i in $(seq 1 $n); do
    printf 'payload %d' "$i" > "$files/file_00$i.txt"
    content[File_00$i.txt]="payload $i"
    owner["payload $i"]=File_00$i.txt
    planned[File_00$i.txt]=file_00$i.txt
  done

  # The run takes two moves per file through a temporary name; the undo's
  # first move is the one after those.
  env FAULT_OP=renameat2 FAULT_MATCH=.~zv_tmp_ FAULT_N=$((2 * n + 1)) FAULT_ACTION=kill-after LD_PRELOAD="$shim" \
    "$asan" "$prog" &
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
  start_run
  if wait_window_of "$first" 'Tolvane · 结果' 100 > /dev/null; then
    xdotool key Return
    sleep 0.3
    [ "$(find "$files" -name 'File_00*' | wc -l)" -eq $n ] && pass "the run renamed every file" ||
      fail "the run renamed $(find "$files" -name 'File_00*' | wc -l) of $n files"
  else
    fail "no result box after the run"
  fi
  wait_window_of "$first" "$title" 20 > /dev/null
  # The list takes the keys from the field: Ctrl+Z is then the run's.
  xdotool mousemove $((wx + 620)) $((wy + 300)) click 1 sleep 0.2
  xdotool key ctrl+z
  for _ in $(seq 1 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$first" 2>/dev/null; then fail "the undo was not killed"; kill "$first"; fi
  wait "$first" 2>/dev/null
  [ "$(find "$files" -name '.~zv_tmp_*' | wc -l)" -eq 1 ] && pass "one file under its temporary name" ||
    fail "$(find "$files" -name '.~zv_tmp_*' | wc -l) files under a temporary name, expected 1"
  [ -n "$(ls "$state"/run-*.journal 2>/dev/null)" ] && pass "the undo left its journal" || fail "no journal for the undo"

  note_hidden "$files"
  later_start "$dir/later.shown" needed
  check_invariant "$files" "$state" "$later_shown" "$later_notice"
  [ "$(find "$files" -name '.~zv_tmp_*' | wc -l)" -eq 0 ] && pass "no temporary name left" ||
    fail "temporary names left after the later start: $(ls -A "$files")"
  [ -z "$(ls "$state"/run-*.journal 2>/dev/null)" ] && pass "no journal left" || fail "a journal is left: $(ls -A "$state")"
}

# ------------------------------------------------------------- kill rounds
# The program is started with a folder of files on its command line, a
# template is typed, the run starts, and at a random moment (seeded) the
# process is killed. One whole run first on each file system: it must hold
# the invariant too, and its length sets where the kills fall (between 5 %
# and 75 % of it: runs vary, and a kill after the end tests nothing). A kill
# that falls between the two moves of a file leaves its content under a
# temporary name; one that falls inside a move on FUSE FAT or exFAT may leave
# an empty reservation. Each file is held a little
# under its temporary name (a disk slow to take the second move): without
# that, the window between the two moves is some microseconds of a file's
# millisecond here, and random kills hardly ever land in it.
kill_rounds=${FAULT_KILL_ROUNDS:-4}
seed=${FAULT_SEED:-1}
pause_us=${FAULT_KILL_PAUSE_US:-2000}

# One round: FS (its label), FOLDER, ROUND, ascii or "", and the kill's delay
# in milliseconds after Return ("" runs to the end). Sets run_ms (whole runs),
# between (files under a temporary name after the kill) and reserved (empty
# files after the kill).
kill_round() {  # FS FOLDER ROUND ASCII DELAY_MS
  local fs=$1 round=$3 ascii=$4 delay=$5
  label="$fs $round"
  # The files on the file system under test; the rest on the temporary folder.
  local files=$2/$round/files dir=$tmp/rounds/$fs-$round
  export XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config
  mkdir -p "$XDG_STATE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
  local state=$XDG_STATE_HOME/tolvane
  local -A content=() owner=() planned=() hidden=()
  make_fixture "$files" "$kill_files" $ascii
  between=0
  reserved=0

  env LD_PRELOAD="$shown${slow:+ $slow}" SHOWN_TEXT_LOG="$dir/first.shown" SLOW_MOVE_US="$pause_us" "$asan" \
    "$prog" "$files" &
  local first=$! win started
  pids+=($first)
  win=$(wait_window_of "$first" "$title" 150) || { fail "the window did not appear"; return; }
  sleep 0.5   # the folder's files listed
  type_template "$win" 'done_#'
  start_run
  started=$(date +%s%N)
  if [ -z "$delay" ]; then
    if wait_window_of "$first" 'Tolvane · 结果' 1800 > /dev/null; then
      # The run ends when its result box is painted: the box text's log says
      # when to the nanosecond; the window is seen up to a tenth later.
      local ended
      ended=$(stat -c %.9Y "$dir/first.shown" 2>/dev/null) && ended=${ended/./} || ended=$(date +%s%N)
      run_ms=$(((ended - started) / 1000000))
      xdotool key Return
    else
      fail "no result box after a whole run"
    fi
    kill "$first" 2>/dev/null
  else
    sleep "$(awk -v ms="$delay" 'BEGIN {printf "%.3f", ms / 1000}')"
    kill -KILL "$first"
  fi
  wait "$first" 2>/dev/null

  note_hidden "$files"
  between=${#hidden[@]}
  reserved=$(find "$files" -maxdepth 1 -type f -empty | wc -l)
  local renamed
  renamed=$(find "$files" -maxdepth 1 -name 'done_*' | wc -l)
  if [ -n "$delay" ]; then
    echo "  [$label] killed ${delay} ms after Return: $renamed renamed, $between under a temporary name, $reserved empty"
    if [ "$renamed" -ge "$kill_files" ]; then
      echo "  [$label] (the run had ended before the kill: later kills fall before ${delay} ms)"
      run_ms=$delay
      late=$((late + 1))
    fi
  else
    [ "$renamed" -eq "$kill_files" ] && pass "a whole run renamed every file (${run_ms:-?} ms)" ||
      fail "a whole run renamed $renamed of $kill_files files"
  fi

  later_start "$dir/later.shown" "$([ "$between" -gt 0 ] && echo needed)"
  check_invariant "$files" "$state" "$later_shown" "$later_notice"
  local temps
  temps=$(find "$files" -name '.~zv_tmp_*' | wc -l)
  [ "$temps" -eq 0 ] && pass "no temporary name left" || fail "$temps temporary name(s) left after the later start"
  check_state_folder "$state" "$files"
}

# All rounds on one file system: FS FOLDER FILES [ascii] (FAULT_KILL_FILES
# given, that many files everywhere).
kill_rounds_on() {  # FS FOLDER FILES [ascii]
  local fs=$1 folder=$2 kill_files=${FAULT_KILL_FILES:-$3} ascii=${4:-} r hits=0 empties=0 late=0 since
  since=$(date +%s)
  run_ms=
  kill_round "$fs" "$folder" whole "$ascii" ""
  [ -n "$run_ms" ] || { fail "$fs: no whole run to time the kills by"; return; }
  local whole_ms=$run_ms
  for r in $(seq 1 "$kill_rounds"); do
    kill_round "$fs" "$folder" "kill-$r" "$ascii" $((run_ms * (5 + RANDOM % 71) / 100))
    [ "$between" -gt 0 ] && hits=$((hits + 1))
    [ "$reserved" -gt 0 ] && empties=$((empties + 1))
  done
  label=
  echo "kill rounds on $fs: $kill_rounds round(s) of $kill_files files (a whole run $whole_ms ms, each file" \
    "$pause_us µs under its temporary name), $hits kill(s) between" \
    "the two moves of a file, $empties with an empty file left by the kill, $late after the run had ended;" \
    "$(($(date +%s) - since)) s"
}

# A loop image of SIZE_MB made by MAKE and mounted at MOUNTPOINT by MOUNT (run
# with $img, $mnt and $work set); unmounted and its loop device freed on exit.
# Says why and fails (returns 1) when it cannot be done here.
mount_image() {  # NAME SIZE_MB MAKE MOUNT MOUNTPOINT
  local name=$1 img=$tmp/$1.img mnt=$5 out
  [ "$(id -u)" -eq 0 ] || { echo "skip kill rounds on $name: mounting needs root"; return 1; }
  mkdir -p "$mnt"
  truncate -s "${2}M" "$img"
  if ! out=$(img=$img bash -c "$3" 2>&1); then
    echo "skip kill rounds on $name: cannot make it here: $(echo "$out" | tail -n1)"
    return 1
  fi
  at_exit+=("mountpoint -q '$mnt' && { fusermount3 -u '$mnt' 2>/dev/null || umount '$mnt' 2>/dev/null || umount -l '$mnt'; }"
            "[ -f '$tmp/$name.loop' ] && losetup -d \"\$(cat '$tmp/$name.loop')\" 2>/dev/null")
  if ! out=$(img=$img mnt=$mnt work=$tmp bash -c "$4" 2>&1) || ! mountpoint -q "$mnt"; then
    echo "skip kill rounds on $name: cannot mount it here: $(echo "$out" | tail -n1)"
    return 1
  fi
}

if [ "${FAULT_ONLY:-}" != kills ]; then
  js=/tolvane/run-
  scenario killed-between-moves dies FAULT_OP=renameat2 FAULT_N=9 FAULT_ACTION=kill-after FAULT_MATCH=.~zv_tmp_
  scenario second-move-and-rollback-fail result FAULT_OP=renameat2 FAULT_N=4 FAULT_TIMES=2 FAULT_ERRNO=5
  scenario a-move-that-happened-reports-an-error result FAULT_OP=renameat2 FAULT_N=3 FAULT_ACTION=lie
  scenario link-fallback-killed-after-link dies NO_RENAMEAT2=1 FAULT_OP=link FAULT_N=9 FAULT_ACTION=kill-after
  scenario link-fallback-killed-in-second-move dies NO_RENAMEAT2=1 FAULT_OP=link FAULT_N=10 FAULT_ACTION=kill-after
  scenario neither-noreplace-nor-link result NO_RENAMEAT2=1 NO_LINK=1
  # There a move reserves its target (an exclusive create), then renames onto
  # it: killed in between, in a first move (the 5th file's) and in a second.
  scenario reservation-killed-in-first-move dies NO_RENAMEAT2=1 NO_LINK=1 FAULT_OP=rename FAULT_MATCH=.~zv_tmp_ FAULT_N=9 FAULT_ACTION=kill
  scenario reservation-killed-in-second-move dies NO_RENAMEAT2=1 NO_LINK=1 FAULT_OP=rename FAULT_MATCH=.~zv_tmp_ FAULT_N=10 FAULT_ACTION=kill
  scenario journal-write-fails question FAULT_OP=write FAULT_MATCH=$js FAULT_ERRNO=28
  scenario killed-at-journal-fsync dies FAULT_OP=fsync FAULT_MATCH=$js FAULT_ACTION=kill
  scenario killed-at-journal-rename dies FAULT_OP=rename FAULT_MATCH=$js FAULT_ACTION=kill
  scenario killed-removing-the-journal dies FAULT_OP=unlink FAULT_MATCH=$js FAULT_ACTION=kill
  # A file-size limit (in 512-byte blocks here) below the journal's size.
  ULIMIT_F=1 scenario file-size-limit question
  undo_scenario
fi

if [ "${FAULT_ONLY:-}" != table ]; then
  RANDOM=$seed
  echo "kill rounds: seed $seed (FAULT_SEED), $kill_rounds round(s) per file system (FAULT_KILL_ROUNDS)"
  # A run of 1000 files takes a second or two here; FUSE FAT looks a name up
  # by reading the whole folder, so 300 files there take minutes (measured:
  # 40 files 4 s, 60 files 9 s, 300 files over 5 min).
  kill_rounds_on "$(df --output=fstype "$tmp" | tail -n1 | tr -d ' ')" "$tmp/kills" 1000
  need() { command -v "$1" > /dev/null || echo "false # $1 is not installed"; }
  # fusefat mixes up a folder that spans two clusters when names are renamed
  # onto others (measured: 28 files renamed through temporary names on the
  # default clusters leave a file holding folder entries; fsck.vfat finds
  # shared clusters); 32 KiB clusters keep a round's folder in one.
  if mount_image vfat 32 "$(need mkfs.vfat) mkfs.vfat -s 64 \$img" "$(need fusefat) fusefat -o rw+ \$img \$mnt" "$tmp/vfat"; then
    kill_rounds_on vfat-fuse "$tmp/vfat" 40 ascii
  fi
  if mount_image exfat 32 "$(need mkfs.exfat) mkfs.exfat \$img" \
    "$(need mount.exfat-fuse) dev=\$(losetup -f --show \$img) && echo \$dev > \$work/exfat.loop && mount.exfat-fuse \$dev \$mnt" "$tmp/exfat"; then
    kill_rounds_on exfat-fuse "$tmp/exfat" 300
  fi
fi

echo "$failures failure(s)"
[ $failures -eq 0 ]
