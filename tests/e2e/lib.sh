# Shared by the end-to-end tests of the desktop program: a private home and
# state folder, the processes to end on exit, pass/fail counting, finding
# windows, dropping files on the window from the drag source, and the files
# of a run with the one invariant that must hold after any fault.
# Source it after setting `tag` (and `dragsrc` to drop files); it sets tmp,
# pids, failures and title. A `label` set later prefixes every result line.
tmp=$(mktemp -d "/tmp/tolvane-$tag-XXXXXX")
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_STATE_HOME=$tmp/state XDG_CONFIG_HOME=$tmp/config
mkdir -p "$HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
pids=()
# Commands run on exit once the processes are gone, before the folder goes
# (unmounting what a test mounted inside it).
at_exit=()
# Latest first; a stopped process is woken, or it would not see the signal.
# KEEP_TMP=1 leaves the folder for a look after a failure.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -CONT "${pids[$i]}" 2>/dev/null; kill "${pids[$i]}" 2>/dev/null; done
  wait 2>/dev/null
  for c in "${at_exit[@]}"; do eval "$c"; done
  [ -n "${KEEP_TMP:-}" ] || rm -rf --one-file-system "$tmp"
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
# Whether a box titled just "Tolvane" (the notice a later copy used to show)
# is on the screen. (xdotool's name search ignores case, and GTK's hidden
# leader window is called "tolvane".)
notice_shown() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Tolvane ] && return 0
  done
  return 1
}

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

# Starts "$prog" on ARGS with the library "$shown" preloaded (it logs the
# texts the window paints: SHOWN_TEXT_LOG, SHOWN_TEXT_ALL) and waits for its
# window; sets win, wx and wy. A sanitizer build wants its runtime first; the
# preloaded library only reads the texts painted, so the order does not
# matter here.
start_shown() {  # ARGS...
  LD_PRELOAD=$shown ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "$prog" "$@" & pids+=($!)
  win=$(wait_window "$title") || { fail "the window did not appear"; return 1; }
  read -r wx wy < <(window_origin "$win")
}
# Whether the window painted exactly this line of text (SHOWN_TEXT_ALL).
painted() { grep -qxF "$1" "$SHOWN_TEXT_ALL"; }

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

# The same, over whatever the field holds (a start shows the last rules).
set_template() {  # WINDOW TEXT
  type_template "$1" ''
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$2"
}

# Starts a run with the start button's access key (Enter in a field only
# commits the field).
start_run() {
  xdotool key alt+b
}

# Answers the program's question box with Yes: Return alone answers No.
answer_yes() {  # CAPTION [TENTHS]
  wait_window "$1" "${2:-50}" > /dev/null || return 1
  xdotool key Left Return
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

# ------------------------------------------------------------ files of a run
# COUNT files in FOLDER, each with a content of its own ("payload I"): plain
# names, names with a space and, unless ascii (FUSE FAT takes no other),
# Chinese names. Fills the caller's associative arrays content[NAME],
# owner[CONTENT] and planned[NAME]: the name the template done_# gives it,
# numbered in the byte order of the names, as the program lists a folder.
make_fixture() {  # FOLDER COUNT [ascii]
  local folder=$1 count=$2 ascii=${3:-} i n k=0
  mkdir -p "$folder"
  for i in $(seq 1 "$count"); do
    case $((i % 3)) in
      0) if [ -n "$ascii" ]; then printf -v n 'photo %04d.jpg' "$i"; else printf -v n '照片 %04d.jpg' "$i"; fi ;;
      1) printf -v n 'file_%04d.txt' "$i" ;;
      2) printf -v n 'note %04d.md' "$i" ;;
    esac
    printf 'payload %d' "$i" > "$folder/$n"
    content[$n]="payload $i"
    owner["payload $i"]=$n
  done
  while IFS= read -r n; do
    k=$((k + 1))
    planned[$n]="done_$k.${n##*.}"
  done < <(printf '%s\n' "${!content[@]}" | LC_ALL=C sort)
}

# Which file each temporary name in FOLDER holds now, before a later start
# puts them back: fills the caller's hidden[CONTENT]=NAME (empty names, a
# reservation made by a move that did not happen, hold no file).
note_hidden() {  # FOLDER
  local f got
  hidden=()
  while IFS= read -r -d '' f; do
    got=
    [ -s "$f" ] && IFS= read -r -d '' got < "$f"
    [ -n "$got" ] && hidden[$got]=${f##*/}
  done < <(find "$1" -maxdepth 1 -type f -name '.~zv_tmp_*' -print0)
}

# ------------------------------------------------------------- the invariant
# After a fault and one later start, over the files made by make_fixture:
#  - every file's content is under exactly one name: its old one, its
#    planned one, or a temporary name that a box of the later start named
#    (or counted, past the few it names by name);
#  - nothing else is there: no empty file (every file of ours has content;
#    an empty one is a reservation left behind), no content under another
#    file's name (the file that had it is lost: replaced);
#  - no box says more files were put back, under their old names or their
#    planned ones, than the later start really took out of temporary names
#    (hidden[], noted by note_hidden before it).
# SHOWN is the text of the boxes the later start painted (tests/e2e/
# shown_text.c); NOTICE is 1 when it showed a box. Where the text could not
# be read, a temporary name passes only with a box shown and a journal still
# in STATE. Each failure says which file and why (the first few of a kind).
check_invariant() {  # FOLDER STATE SHOWN NOTICE
  local folder=$1 state=$2 shown=$3 notice=$4
  local f name got n before=$failures old=0 new=0 temp=0 reported=0
  local -A at=() names=()
  invariant_fail() { reported=$((reported + 1)); [ $reported -le 8 ] && fail "$*"; [ $reported -gt 8 ] && failures=$((failures + 1)); }

  while IFS= read -r -d '' f; do
    name=${f##*/}
    if [ ! -s "$f" ]; then invariant_fail "an empty file is left: $name (no file of ours is empty)"; continue; fi
    got=
    IFS= read -r -d '' got < "$f"   # the whole file: it holds no NUL
    n=${got:+${owner[$got]:-}}
    if [ -z "$n" ]; then invariant_fail "$name holds none of the files' contents"; continue; fi
    at[$n]+=${at[$n]:+, }$name
    names[$n]=$((${names[$n]:-0} + 1))
  done < <(find "$folder" -mindepth 1 -maxdepth 1 ! -type d -print0)

  # What the boxes said of files left under temporary names: the ones named,
  # and how many in all where they stop naming them ("……等共 N 个文件").
  local text_read=0 named_in_box=0 counted=0 unnamed=0
  if [ -n "$shown" ]; then
    text_read=1
    named_in_box=$(grep -c '\.~zv_tmp_' <<< "$shown")
    counted=$(grep -o '等共 [0-9]* 个文件' <<< "$shown" | grep -o '[0-9]*' | awk '{s += $1} END {print s + 0}')
  fi
  local journal=
  ls "$state"/run-*.journal > /dev/null 2>&1 && journal=1

  for n in "${!content[@]}"; do
    case ${names[$n]:-0} in
      0) invariant_fail "lost: $n (planned ${planned[$n]}): its content is under no name"; continue ;;
      1) ;;
      *) invariant_fail "$n has ${names[$n]} names: ${at[$n]}"; continue ;;
    esac
    name=${at[$n]}
    if [ "$name" = "$n" ]; then old=$((old + 1))
    elif [ "$name" = "${planned[$n]}" ]; then new=$((new + 1))
    elif [[ $name == .~zv_tmp_* ]]; then
      temp=$((temp + 1))
      if [ $text_read -eq 1 ]; then
        if ! grep -qF -- "$folder/$name" <<< "$shown"; then
          unnamed=$((unnamed + 1))
          [ $unnamed -le $((counted - named_in_box)) ] ||
            invariant_fail "$n is under the temporary name $name, which no box of the later start named or counted"
        fi
      elif [ "$notice" != 1 ] || [ -z "$journal" ]; then
        invariant_fail "$n is under the temporary name $name, with$([ "$notice" = 1 ] || echo out) a box, with$([ -n "$journal" ] || echo out) a journal"
      fi
    else
      invariant_fail "$n is under $name: neither its old name nor its planned ${planned[$n]}"
    fi
  done

  # What the box claims was put back, against what left a temporary name.
  if [ $text_read -eq 1 ]; then
    local said_old said_new back_old=0 back_new=0
    said_old=$(grep -o '已恢复 [0-9]* 个文件的原名' <<< "$shown" | grep -o '[0-9]*' | awk '{s += $1} END {print s + 0}')
    said_new=$(grep -o '另有 [0-9]* 个文件的原名已被占用' <<< "$shown" | grep -o '[0-9]*' | awk '{s += $1} END {print s + 0}')
    for got in "${!hidden[@]}"; do
      n=${owner[$got]:-}
      [ -n "$n" ] && [ "${names[$n]:-0}" -eq 1 ] || continue
      [ "${at[$n]}" = "$n" ] && back_old=$((back_old + 1))
      [ "${at[$n]}" = "${planned[$n]}" ] && back_new=$((back_new + 1))
    done
    [ "$said_old" -le $back_old ] ||
      invariant_fail "the box says $said_old file(s) got their old names back; $back_old of those under a temporary name did"
    [ "$said_new" -le $back_new ] ||
      invariant_fail "the box says $said_new file(s) went on to their planned names; $back_new of those under a temporary name did"
  elif [ "$notice" = 1 ]; then
    echo "  (the box text could not be read: a temporary name passed with a box and a journal)"
  fi
  [ $reported -gt 8 ] && echo "  ... $((reported - 8)) more"
  [ $failures -eq $before ] &&
    pass "invariant: every file once, under its old name ($old), its planned name ($new) or a temporary name the box gave ($temp)"
}
