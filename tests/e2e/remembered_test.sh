#!/usr/bin/env bash
# What the real program keeps between starts, on a real X server:
#  - a rule set saved from the header is in the configuration folder; the
#    next start shows the last rules, "恢复默认规则" clears them and the
#    menu loads the set back;
#  - a run of it, the window closed, a file changed, the program started
#    again: Ctrl+Z puts every other file back and names the changed one;
#  - damaged files (cut short, garbage, another version, a folder in the
#    file's place, a configuration folder that takes no file) each give one
#    box that says so, and a window that works.
# Usage: remembered_test.sh TOLVANE SHOWN_TEXT   (needs DISPLAY)
set -uo pipefail
prog=$1
shown=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }

tag=remembered
source "$(dirname "$0")/lib.sh"

files=$tmp/files
mkdir -p "$files"
for i in 1 2 3; do echo "scan $i" > "$files/IMG_$i.txt"; done
config=$XDG_CONFIG_HOME/tolvane
export SHOWN_TEXT_LOG=$tmp/boxes.log SHOWN_TEXT_ALL=$tmp/painted.log

start() {  # [PATH...]: starts the program; sets win, wx, wy
  : > "$tmp/boxes.log"
  : > "$tmp/painted.log"
  start_shown "$@" || return 1
  sleep 0.5
}
close_window() {
  click_close "$win"
  wait "${pids[-1]}" 2>/dev/null
}
# The header's rule-set menu, and its row N (0 the first) pressed.
menu_row() {  # N
  xdotool mousemove $((wx + 442)) $((wy + 22)) click 1
  sleep 0.3
  xdotool mousemove $((wx + 440)) $((wy + 55 + 24 * $1)) click 1
  sleep 0.3
}

# ---------------------------------------------------------------- save, restart, load
label=sets
start "$files" || exit 1
type_template "$win" 'weekly_#'
xdotool mousemove $((wx + 320)) $((wy + 22)) click 1
sleep 0.2
xdotool type --delay 30 'weekly'
xdotool key Return
sleep 0.3
grep -q '"name": "weekly"' "$config/rule-sets.json" 2>/dev/null && grep -q '"template": "weekly_#"' "$config/rule-sets.json" &&
  pass "the set is saved in the configuration folder" || fail "rule-sets.json: $(cat "$config/rule-sets.json" 2>&1)"
close_window

start "$files" || exit 1
painted 'weekly_1.txt' && pass "the next start shows the last rules" || fail "the last rules did not come back"
painted '⚙ 未设置命名模板' && fail "the start showed no template" || true
menu_row 6   # 恢复默认规则 (the one set, then save, rename, delete, export, import, defaults)
painted '⚙ 未设置命名模板' && pass "the defaults are one click away" || fail "the defaults did not clear the template"
menu_row 0   # the set: the run below shows it is loaded

# ---------------------------------------------------------------- run, close, restart, undo
label=undo
start_run
if wait_window 'Tolvane · 结果' 100 > /dev/null; then xdotool key Return; else fail "no result box"; fi
sleep 0.3
[ "$(cat "$files/weekly_2.txt" 2>/dev/null)" = "scan 2" ] && pass "the set loaded from the menu renamed the files" ||
  fail "after the run: $(ls "$files")"
close_window
[ -s "$XDG_STATE_HOME/tolvane/undo-history.json" ] && pass "the undo history is on the disk" || fail "no undo history"
echo "changed" >> "$files/weekly_2.txt"

start || exit 1
xdotool mousemove $((wx + 620)) $((wy + 500)) click 1
sleep 0.2
xdotool key ctrl+z
if wait_window 'Tolvane · 撤销' 50 > /dev/null; then
  sleep 0.3
  xdotool key Return
else
  fail "no undo box after the restart"
fi
sleep 0.3
if [ "$(cat "$files/IMG_1.txt" 2>/dev/null)" = "scan 1" ] && [ "$(cat "$files/IMG_3.txt" 2>/dev/null)" = "scan 3" ] &&
   [ ! -e "$files/IMG_2.txt" ] && [ "$(head -n1 "$files/weekly_2.txt")" = "scan 2" ]; then
  pass "after the restart the undo put back every file but the changed one"
else
  fail "after the undo: $(ls "$files")"
fi
grep -q '已撤销 2 个文件' "$tmp/boxes.log" && grep -q 'weekly_2.txt：重命名后已被修改' "$tmp/boxes.log" &&
  pass "the box names the changed file and why" || fail "the undo box said: $(tr '\n' ' ' < "$tmp/boxes.log")"
close_window

# ---------------------------------------------------------------- damaged files
label=damaged
damaged() {  # WHAT EXPECTED-TEXT: the folder prepared, one start
  local what=$1 want=$2 boxes
  start || return 1
  if wait_window 'Tolvane' 50 > /dev/null; then
    sleep 0.2
    xdotool key Return
  fi
  sleep 0.3
  boxes=$(grep -c '^BOX Tolvane$' "$tmp/boxes.log")
  if [ "$boxes" = 1 ] && grep -qF "$want" "$tmp/boxes.log"; then pass "$what: one box says so"; else
    fail "$what: $boxes boxes: $(tr '\n' ' ' < "$tmp/boxes.log")"
  fi
  # The window works: typing reaches the preview.
  win=$(wait_window "$title") || { fail "$what: no window"; return 1; }
  type_template "$win" 'ok_'
  sleep 0.4
  painted 'ok_' && pass "$what: the window works" || fail "$what: the window did not take the typing"
  close_window
}
case_folder() {  # fresh configuration folder for the next case
  export XDG_CONFIG_HOME=$tmp/config-$1
  config=$XDG_CONFIG_HOME/tolvane
  mkdir -p "$config"
}
case_folder cut
head -c 40 "$tmp/config/tolvane/rule-sets.json" > "$config/rule-sets.json"
damaged "a file cut short" "rule-sets.json”：文件已损坏或不完整"
[ -f "$config/rule-sets.json.damaged" ] && pass "the damaged file is kept aside" || fail "no copy kept: $(ls "$config")"
case_folder garbage
head -c 300 /dev/urandom > "$config/settings.json"
damaged "garbage" "settings.json”：文件已损坏或不完整"
case_folder version
echo '{"format": "tolvane-rule-sets", "version": 7, "sets": []}' > "$config/rule-sets.json"
damaged "another version" "是另一版本的 Tolvane 写的"
case_folder folder
mkdir -p "$config/settings.json"
damaged "a folder in the file's place" "settings.json”处不是普通文件"
if [ "$(id -u)" != 0 ]; then
  case_folder readonly
  chmod 0500 "$config"
  damaged "a read-only configuration folder" "规则集和设置将不会被保存"
  chmod 0700 "$config"
fi
# (as root a read-only folder is written all the same: a file where the
# program's folder goes stands in for a folder that takes nothing)
export XDG_CONFIG_HOME=$tmp/config-file
mkdir -p "$XDG_CONFIG_HOME" && : > "$XDG_CONFIG_HOME/tolvane"
damaged "no usable configuration folder" "找不到可用的设置文件夹"

[ "$failures" -eq 0 ]
