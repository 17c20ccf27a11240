#!/usr/bin/env bash
# Everyday use on the real window, on a real X server:
#  - IMG_1 … IMG_12 come in in natural order and are numbered so;
#  - a view sorted by name, descending, is numbered as it is shown;
#  - Enter in the template field starts nothing; Ctrl+Z there takes back the
#    typing, not a run;
#  - the result column says why a name cannot be had (a refused character,
#    a name taken twice), and the start asks before a run that skips rows;
#  - after a run, a file that went missing is named with its reason in the
#    result column and in the result box.
#  - title case and upper case change accented letters and ß, in the preview
#    and on disk;
#  - the Add dialog's folder button takes in a folder's files;
#  - a desktop that asks for dark windows gets the dark theme at start.
# Usage: everyday_test.sh TOLVANE SHOWN_TEXT X_PROBE   (needs DISPLAY)
set -uo pipefail
prog=$1
shown=$2
probe=$3
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=everyday
source "$(dirname "$0")/lib.sh"

trip=$tmp/trip
mkdir -p "$trip"
for i in $(seq 1 12); do echo "photo $i" > "$trip/IMG_$i.JPG"; done
export SHOWN_TEXT_LOG=$tmp/boxes.log SHOWN_TEXT_ALL=$tmp/painted.log
start_shown "$trip" || exit 1
sleep 1   # the folder is walked and previewed

content_of() { cat "$trip/$1" 2>/dev/null; }
click_list() { xdotool mousemove $((wx + 620)) $((wy + 500)) click 1; sleep 0.2; }
# Ends the window of the section before and starts another (with ARGS),
# its painted texts logged afresh; sets win, wx and wy.
restart_with() {  # ARGS...
  kill "${pids[-1]}" 2>/dev/null
  wait "${pids[-1]}" 2>/dev/null
  : > "$tmp/painted.log"
  start_shown "$@" || exit 1
  sleep 1
}
# Waits for the result box of a run and closes it.
close_results() {
  if wait_window 'Tolvane · 结果' 100 > /dev/null; then xdotool key Return; else fail "no result box"; fi
  sleep 0.3
}

# ---------------------------------------------------------------- Enter and Ctrl+Z in a field
label=keys
type_template "$win" 'n_#'
xdotool key End   # the caret moves: what follows is typing of its own
xdotool type --delay 30 'zz'
sleep 0.3
painted 'n_12zz.JPG' && pass "the preview follows the typing" || fail "no preview of n_#zz"
xdotool key Return
sleep 1
if [ -e "$trip/IMG_1.JPG" ] && ! grep -q '^BOX Tolvane · 结果' "$tmp/boxes.log" 2>/dev/null; then
  pass "Enter in the template field started nothing"
else
  fail "Enter in the template field started a run"
fi
xdotool key ctrl+z
sleep 0.3
# The template is n_# again: the run below shows it.

# ---------------------------------------------------------------- natural order
label=natural
start_run
if wait_window 'Tolvane · 结果' 100 > /dev/null; then xdotool key Return; else fail "no result box"; fi
sleep 0.3
ok=1
for i in $(seq 1 12); do [ "$(content_of "n_$i.JPG")" = "photo $i" ] || ok=0; done
[ $ok = 1 ] && pass "IMG_1 … IMG_12 became n_1 … n_12 in natural order (Ctrl+Z took back only the typing)" ||
  fail "after the run: $(cd "$trip" && for f in *; do printf '%s=%s ' "$f" "$(cat "$f")"; done)"

# Ctrl+Z away from the fields undoes the run.
click_list
xdotool key ctrl+z
if wait_window 'Tolvane · 撤销' 50 > /dev/null; then xdotool key Return; else fail "no undo box"; fi
sleep 0.3
[ "$(content_of IMG_10.JPG)" = "photo 10" ] && pass "the run was undone" || fail "the undo did not bring IMG_10.JPG back"

# ---------------------------------------------------------------- a sorted view
label=sorted
xdotool mousemove $((wx + 433)) $((wy + 59)) click 1 sleep 0.3 click 1   # 原文件名, twice: descending
sleep 0.5
start_run
if wait_window 'Tolvane · 结果' 100 > /dev/null; then xdotool key Return; else fail "no result box"; fi
sleep 0.3
if [ "$(content_of n_1.JPG)" = "photo 12" ] && [ "$(content_of n_3.JPG)" = "photo 10" ] &&
   [ "$(content_of n_12.JPG)" = "photo 1" ]; then
  pass "a view sorted by name, descending, was numbered as shown"
else
  fail "after the run: $(cd "$trip" && for f in *; do printf '%s=%s ' "$f" "$(cat "$f")"; done)"
fi
click_list
xdotool key ctrl+z
if wait_window 'Tolvane · 撤销' 50 > /dev/null; then xdotool key Return; else fail "no undo box"; fi
sleep 0.3

# ---------------------------------------------------------------- reasons before the run
label=reasons
type_template "$win" ':'   # n_#: is refused
sleep 0.5
painted '模板含有不允许的字符“:”' && pass "a refused character is named in the result column" ||
  fail "no reason for the refused character (painted: $(grep -c . "$tmp/painted.log") texts)"
xdotool key BackSpace ctrl+a BackSpace
xdotool type --delay 30 'same'
sleep 0.5
painted '与“IMG_1.JPG”重名' && pass "a name taken twice says by whom" || fail "no reason for the name taken twice"
start_run
if wait_window 'Tolvane' 50 > /dev/null; then
  xdotool key Return   # No
  sleep 0.5
  grep -q '有 11 个文件不会被改名' "$tmp/boxes.log" && pass "the start asked, saying 11 files would be left" ||
    fail "the question said: $(tr '\n' ' ' < "$tmp/boxes.log")"
  [ -e "$trip/IMG_3.JPG" ] && [ ! -e "$trip/same.JPG" ] && pass "No left every file as it was" || fail "a file moved after No"
else
  fail "no question before a run that skips rows"
fi

# ---------------------------------------------------------------- reasons after the run
label=after
xdotool mousemove $((wx + 170)) $((wy + 136)) click 1 key ctrl+a BackSpace
xdotool type --delay 30 'r_#'
sleep 0.5
rm "$trip/IMG_5.JPG"   # gone before the run
start_run
if wait_window 'Tolvane · 结果' 100 > /dev/null; then xdotool key Return; else fail "no result box"; fi
sleep 0.5
grep -q 'IMG_5.JPG：第一步失败：源文件不存在' "$tmp/boxes.log" && pass "the result box names the missing file with its reason" ||
  fail "the result box said: $(tr '\n' ' ' < "$tmp/boxes.log")"
grep -q '^第一步失败：源文件不存在' "$tmp/painted.log" && pass "the result column gives the reason" ||
  fail "no reason in the result column"

# ---------------------------------------------------------------- letter case beyond ASCII
label=case
accents=$tmp/accents
mkdir -p "$accents"
echo one > "$accents/résumé été.txt"
echo two > "$accents/straße.txt"
restart_with "$accents"
choose_case() {  # KEYS...: opens the case list with a click, moves with KEYS, takes the row
  xdotool mousemove $((wx + 182)) $((wy + 431)) click 1
  sleep 0.3
  xdotool key "$@" Return
  sleep 0.5
}
choose_case End Up   # the last but one: every word's first letter
painted 'Résumé Été.txt' && painted 'Straße.txt' && pass "title case shows Résumé Été.txt and Straße.txt" ||
  fail "no title-case preview (painted: $(grep -c . "$tmp/painted.log") texts)"
choose_case Home Down Down Down Down   # the name upper-cased
painted 'RÉSUMÉ ÉTÉ.txt' && painted 'STRASSE.txt' && pass "upper case shows RÉSUMÉ ÉTÉ.txt and STRASSE.txt (ß becomes SS)" ||
  fail "no upper-case preview"
choose_case End Up
start_run
close_results
[ "$(cat "$accents/Résumé Été.txt" 2>/dev/null)" = one ] && [ "$(cat "$accents/Straße.txt" 2>/dev/null)" = two ] &&
  pass "the run renamed them to Résumé Été.txt and Straße.txt" || fail "after the run: $(ls "$accents" | tr '\n' ' ')"

# ---------------------------------------------------------------- a folder from the Add dialog
label=add
pick=$tmp/pick
mkdir -p "$pick/sub"
echo a > "$pick/sub/picked_a.txt"
echo b > "$pick/sub/picked_b.txt"
echo c > "$pick/beside.txt"
# The file chooser keeps its settings through GSettings; no session bus here.
export GSETTINGS_BACKEND=memory
restart_with
xdotool mousemove $((wx + 55)) $((wy + 653)) click 1   # 添加(A)
if dialog=$(wait_window '添加文件' 50); then
  sleep 0.5
  # The folder typed into the chooser's location, then its folder button.
  xdotool key ctrl+l sleep 0.2 type --delay 20 "$pick/sub"
  sleep 0.8
  xdotool key alt+f   # 添加文件夹(F)
  sleep 1.5
  # What came in is what a run renames (the chooser paints names too).
  type_template "$win" 'got_#'
  sleep 0.5
  start_run
  close_results
  [ "$(cat "$pick/sub/got_1.txt" 2>/dev/null)" = a ] && [ "$(cat "$pick/sub/got_2.txt" 2>/dev/null)" = b ] &&
    [ -e "$pick/beside.txt" ] && pass "the dialog's folder button took in the folder's files, and only those" ||
    fail "after the folder button and a run: $(cd "$pick" && find . -type f | tr '\n' ' ')"
else
  fail "the Add dialog did not open"
fi
kill "${pids[-1]}" 2>/dev/null
wait "${pids[-1]}" 2>/dev/null

# ---------------------------------------------------------------- the desktop's dark
label=theme
theme_body() {  # prints the mean "R G B" of the rule panel's empty lower part
  local w
  w=$(wait_window "$title") || { echo "0 0 0"; return; }
  sleep 0.5
  "$probe" mean "$w" 20 580 240 40
}
unset SHOWN_TEXT_LOG SHOWN_TEXT_ALL
GTK_THEME=Adwaita:dark "$prog" & pids+=($!)
read -r r g b < <(theme_body)
[ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] && pass "GTK_THEME=Adwaita:dark starts dark ($r $g $b)" ||
  fail "GTK_THEME=Adwaita:dark started with $r $g $b"
kill "${pids[-1]}" 2>/dev/null; wait "${pids[-1]}" 2>/dev/null
"$prog" & pids+=($!)
read -r r g b < <(theme_body)
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] && pass "a plain desktop starts light ($r $g $b)" ||
  fail "a plain desktop started with $r $g $b"
kill "${pids[-1]}" 2>/dev/null; wait "${pids[-1]}" 2>/dev/null

[ "$failures" -eq 0 ]
