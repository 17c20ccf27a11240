#!/usr/bin/env bash
# The installer under Wine, in a fresh prefix of its own: an older version
# installed silently, this one over it in place; its files, Start-menu
# shortcut, "Apps & features" entry and Explorer registration (reg query);
# the right-click entry run on 200 selected files the way Explorer runs it
# (one drop on the registered drop target) with the program running and
# without, and 200 copies started at once through the "Open with" command,
# running and not; a drag onto the program, the folder background's entry;
# then removal, which leaves the user's own data (state folder, rule sets
# and settings) and nothing else; and
# an install for all users, removed with that folder.
# Wine's own Explorer does not use Windows' context-menu code, so
# tests/win32/standin/explorer_standin.exe plays Explorer's part, reading the
# entry from the registry as the installer wrote it.
# Usage: installer_test.sh BUILD-DIR WORK-DIR   (needs DISPLAY; prints PASS/FAIL
# lines, exits 1 when one failed)
set -uo pipefail
build=$1
work=$2
failures=0
pass() { echo "PASS  installer: $* [${SECONDS} s]"; }
fail() { echo "FAIL  installer: $* [${SECONDS} s]"; failures=$((failures + 1)); }

setup=$(ls "$build"/tolvane-*-x64-setup.exe 2>/dev/null | head -1)
standin=$build/tests/win32/explorer_standin.exe
if [ -z "$setup" ] || [ ! -f "$standin" ]; then
  fail "the installer or the Explorer stand-in was not built"
  exit 1
fi
version=$(basename "$setup" | sed 's/^tolvane-\(.*\)-x64-setup\.exe$/\1/')

export WINEPREFIX=$work/pfx-installer WINEDEBUG=-all
# No menu entries of the host for the Start-menu shortcut.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineboot -i >/dev/null 2>&1 || true

c=$WINEPREFIX/drive_c
user=$(id -un)
local=$c/users/$user/AppData/Local
instdir=$local/Programs/Tolvane
winprog="C:\\users\\$user\\AppData\\Local\\Programs\\Tolvane\\tolvane.exe"
startmenu="$c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
state=$local/Tolvane
config=$c/users/$user/AppData/Roaming/Tolvane
report=$c/tolvane-list.txt
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvane'
classes='Software\Classes'
clsid=$(sed -n 's/.*VERB_CLSID "\(.*\)"/\1/p' "$build/packaging/windows/tolvane.nsi")
verb_text='用 Tolvane 批量改名'

# The window reports what it holds (TOLVANE_LIST_REPORT): a user environment
# variable, so that every copy has it however it was started (COM starts the
# drop target's copy), from the next start of the prefix on.
wine reg add 'HKCU\Environment' /v TOLVANE_LIST_REPORT /d 'C:\tolvane-list.txt' /f >/dev/null
wineserver -k >/dev/null 2>&1
wineserver -w

# Everything in the prefix before the installer, to compare with after removal.
snapshot() {  # NAME
  (cd "$c" && find . -path ./windows -prune -o -print | LC_ALL=C sort) >"$work/$1.files"
  for hive in HKCU HKLM; do
    wine reg export "$hive\\Software" "Z:${work//\//\\}\\$1-$hive.reg" /y >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$work/$1-$hive.reg" | tr -d '\r' | grep '^\[' | LC_ALL=C sort >"$work/$1-$hive.keys"
  done
}
snapshot before

# The data of one value (ASCII data only: reg query prints nothing else
# through a pipe); nothing when the key or the value is missing.
regval() {  # KEY [NAME]
  if [ $# -eq 2 ]; then wine reg query "$1" /v "$2" 2>/dev/null; else wine reg query "$1" /ve 2>/dev/null; fi |
    tr -d '\r' | sed -n 's/^    .*    REG_[A-Z_]*    //p' | head -1
}
regkey() { wine reg query "$1" >/dev/null 2>&1; }
# A key's values as exported, in UTF-8 (the right-click entry's text is Chinese).
regtext() {  # KEY
  local out="$work/export.reg"
  rm -f "$out"
  wine reg export "$1" "Z:${out//\//\\}" /y >/dev/null 2>&1 && iconv -f UTF-16 -t UTF-8 "$out" | tr -d '\r'
}

# The copies of the installed program running in this prefix (other prefixes,
# other tests' copies, are none of ours).
our_pids() {
  local p
  for p in $(pgrep -f 'Tolvane\\tolvane\.exe'); do
    { tr '\0' '\n' </proc/"$p"/environ; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}
copies() { our_pids | wc -l; }
windows() { xdotool search --onlyvisible --name '^Tolvane · ' 2>/dev/null | wc -l; }
boxes() { xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null | wc -l; }
wait_window() {
  for _ in $(seq 1 120); do
    [ "$(windows)" -ge 1 ] && return 0
    sleep 0.5
  done
  return 1
}
# Closes every window of the program and waits for its copies to end.
close_all() {
  wine taskkill /IM tolvane.exe >/dev/null 2>&1
  for _ in $(seq 1 60); do
    [ "$(copies)" -eq 0 ] && return 0
    sleep 0.5
  done
  local p
  for p in $(our_pids); do kill "$p" 2>/dev/null; done
  return 1
}
# Waits until the window reports N paths given and LISTED files in its list
# (N unless said), then a little longer, so that a late repeat would show.
wait_report() {  # N [LISTED]
  local n=$1 files=${2:-$1} i
  for i in $(seq 1 360); do
    if [ "$(head -n1 "$report" 2>/dev/null | tr -d '\r')" = "given $n" ] &&
       [ "$(($(wc -l <"$report") - 1))" -eq "$files" ]; then
      sleep 1.5
      return 0
    fi
    sleep 0.5
  done
  return 1
}
listed() { tail -n +2 "$report" 2>/dev/null; }

# Files to select: names with blanks, Chinese and a leading dash.
make_files() {  # FOLDER COUNT -> the list of their Windows paths, in order, in FOLDER.list
  local dir=$1 count=$2 i name
  mkdir -p "$c/$dir"
  : >"$work/$dir.list"
  for i in $(seq -w 1 "$count"); do
    case $((10#$i % 4)) in
      0) name="-dash 照片 $i.jpg" ;;
      1) name="报告 $i.txt" ;;
      2) name="with space $i.txt" ;;
      *) name="plain$i.txt" ;;
    esac
    : >"$c/$dir/$name"
    printf 'C:\\%s\\%s\n' "$dir" "$name" >>"$work/$dir.list"
  done
}
winpath() { echo "Z:${1//\//\\}"; }

# ------------------------------------------------------- 1. install and upgrade
older=$work/tolvane-0.9.0-x64-setup.exe
makensis -V1 -INPUTCHARSET UTF8 -DVERSION=0.9.0 "-DOUTFILE=$older" "$build/packaging/windows/tolvane.nsi" >/dev/null
code=0
wine "$older" /S || code=$?
if [ "$code" -eq 0 ] && [ "$(regval "HKCU\\$uninstall_key" DisplayVersion)" = 0.9.0 ] && [ -f "$instdir/tolvane.exe" ]; then
  pass "an older version (0.9.0) installs silently per user"
else
  fail "older version: exit $code, version '$(regval "HKCU\\$uninstall_key" DisplayVersion)'"
fi
mkdir -p "$state" "$config"
echo keep >"$state/keep-me.txt"
echo keep >"$config/keep-me.txt"

code=0
wine "$setup" /S || code=$?
[ "$code" -eq 0 ] && pass "$(basename "$setup") /S exits 0" || fail "install: exit $code"
files=$(cd "$instdir" 2>/dev/null && ls | tr '\n' ' ')
if [ "$files" = "tolvane.exe uninstall.exe " ] && cmp -s "$instdir/tolvane.exe" "$build/packaging/windows/tolvane.exe"; then
  pass "per user, no administrator: %LOCALAPPDATA%\\Programs\\Tolvane holds tolvane.exe and uninstall.exe"
else
  fail "installed files: '$files'"
fi
[ -f "$startmenu/Tolvane.lnk" ] && pass "Start-menu shortcut" || fail "no Start-menu shortcut in $startmenu"

k="HKCU\\$uninstall_key"
problems=""
check() {  # NAME EXPECTED
  local got
  got=$(regval "$k" "$1")
  [ "$got" = "$2" ] || problems+=" $1='$got' (expected '$2')"
}
check DisplayName Tolvane
check DisplayVersion "$version"
check Publisher Tolvane
check DisplayIcon "$winprog,0"
check InstallLocation "C:\\users\\$user\\AppData\\Local\\Programs\\Tolvane"
check UninstallString "\"C:\\users\\$user\\AppData\\Local\\Programs\\Tolvane\\uninstall.exe\""
check QuietUninstallString "\"C:\\users\\$user\\AppData\\Local\\Programs\\Tolvane\\uninstall.exe\" /S"
check NoModify 0x1
size=$(regval "$k" EstimatedSize)
[ -n "$size" ] && [ $((size)) -ge 500 ] || problems+=" EstimatedSize='$size'"
regkey "HKLM\\$uninstall_key" && problems+=" an entry for all users too"
if [ -z "$problems" ]; then
  pass "\"Apps & features\" entry (HKCU): name, version $version (upgraded in place from 0.9.0), publisher, icon, size, uninstaller"
else
  fail "uninstall entry:$problems"
fi
[ -f "$state/keep-me.txt" ] && pass "the upgrade leaves the user's state folder" || fail "the upgrade took the state folder"

problems=""
for class in '*' Directory; do
  v="HKCU\\$classes\\$class\\shell\\Tolvane"
  regtext "$v" | grep -qxF "\"MUIVerb\"=\"$verb_text\"" || problems+=" $class: MUIVerb"
  [ "$(regval "$v" Icon)" = "$winprog,0" ] || problems+=" $class: Icon"
  [ "$(regval "$v" MultiSelectModel)" = Player ] || problems+=" $class: MultiSelectModel"
  [ "$(regval "$v\\DropTarget" Clsid)" = "$clsid" ] || problems+=" $class: DropTarget"
  [ "$(regval "$v\\command")" = "\"$winprog\" \"%1\"" ] || problems+=" $class: command"
done
v="HKCU\\$classes\\Directory\\Background\\shell\\Tolvane"
regtext "$v" | grep -qxF "\"MUIVerb\"=\"$verb_text\"" || problems+=" background: MUIVerb"
[ "$(regval "$v\\command")" = "\"$winprog\" \"%V.\"" ] || problems+=" background: command"
[ "$(regval "HKCU\\$classes\\CLSID\\$clsid\\LocalServer32")" = "\"$winprog\"" ] || problems+=" LocalServer32"
[ "$(regval "HKCU\\$classes\\Applications\\tolvane.exe\\shell\\open\\command")" = "\"$winprog\" \"%1\"" ] ||
  problems+=" Open with"
regkey "HKCU\\$classes\\*\\OpenWithList\\tolvane.exe" || problems+=" OpenWithList"
[ "$(regval "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tolvane.exe")" = "$winprog" ] ||
  problems+=" App Paths"
regkey "HKLM\\$classes\\*\\shell\\Tolvane" && problems+=" an entry for all users too"
if [ -z "$problems" ]; then
  pass "right-click entry \"$verb_text\" for files, folders and a folder's background (HKCU), its drop target, Open with"
else
  fail "registration:$problems"
fi

# --------------------------------------------------- 2. a selection of 200 files
# Windows reads a per-user class (HKCU\Software\Classes\CLSID) through its
# merged view of the classes; Wine's COM reads HKLM's only. The drop target's
# class is shown to Wine's COM there while these tests run, as Windows'
# merged view would show it, and taken away again before the removal.
server="$classes\\CLSID\\$clsid\\LocalServer32"
wine reg add "HKLM\\$server" /ve /d "$(regval "HKCU\\$server")" /f >/dev/null

# selection NAME HOW: the check after the files of NAME were handed over.
selection() {  # NAME HOW EXACT-ORDER
  local name=$1 how=$2 exact=$3
  if ! wait_report 200; then
    fail "$how: the window reports '$(head -n1 "$report" 2>/dev/null)', $(($(listed | wc -l))) listed"
    return
  fi
  local ok=1 detail=""
  if [ "$exact" = yes ]; then
    [ "$(listed)" = "$(cat "$work/$name.list")" ] || { ok=0; detail+=" not in Explorer's order;"; }
  else
    [ "$(listed | LC_ALL=C sort)" = "$(LC_ALL=C sort "$work/$name.list")" ] || { ok=0; detail+=" other paths;"; }
    [ "$(listed)" = "$(cat "$work/$name.list")" ] && detail+=" (in the order started)" || detail+=" (not all in the order started)"
  fi
  [ "$(windows)" -eq 1 ] || { ok=0; detail+=" $(windows) windows;"; }
  [ "$(boxes)" -eq 0 ] || { ok=0; detail+=" a box;"; }
  # The copies that handed over end at once; only the window's is left.
  for _ in $(seq 1 20); do [ "$(copies)" -le 1 ] && break; sleep 0.5; done
  [ "$(copies)" -eq 1 ] || { ok=0; detail+=" $(copies) copies running;"; }
  if [ $ok -eq 1 ]; then pass "$how: 200 paths given once each, in one window$detail"; else fail "$how:$detail"; fi
}

make_files A 200
rm -f "$report"
code=0
wine "$standin" drop "HKCU\\$classes\\*\\shell\\Tolvane" "$(winpath "$work/A.list")" || code=$?
[ "$code" -eq 0 ] || fail "the drop on the right-click entry's target: exit $code"
selection A "right-click entry on 200 files, not running" yes
close_all || fail "the window did not close"

make_files B 200
rm -f "$report"
(cd "$c" && exec wine "$winprog") &
wait_window || fail "the program's window did not appear"
# While it runs, an install stops: its program file is in use.
code=0
wine "$setup" /S || code=$?
[ "$code" -eq 2 ] && pass "installing while Tolvane runs stops with exit code 2" || fail "install while running: exit $code"
code=0
wine "$standin" drop "HKCU\\$classes\\*\\shell\\Tolvane" "$(winpath "$work/B.list")" || code=$?
[ "$code" -eq 0 ] || fail "the drop on the right-click entry's target (running): exit $code"
selection B "right-click entry on 200 files, running" yes
close_all || fail "the window did not close"
wine reg delete "HKLM\\$classes\\CLSID\\$clsid" /f >/dev/null 2>&1

openwith="HKCU\\$classes\\Applications\\tolvane.exe\\shell\\open"
make_files C 200
rm -f "$report"
code=0
wine "$standin" each "$openwith" "$(winpath "$work/C.list")" 4 || code=$?
[ "$code" -eq 0 ] || fail "200 copies at once: exit $code"
selection C "200 copies started at once (Open with), not running" no
close_all || fail "the window did not close"

make_files D 200
rm -f "$report"
(cd "$c" && exec wine "$winprog") &
wait_window || fail "the program's window did not appear"
code=0
wine "$standin" each "$openwith" "$(winpath "$work/D.list")" 4 || code=$?
[ "$code" -eq 0 ] || fail "200 copies at once (running): exit $code"
selection D "200 copies started at once (Open with), running" no
close_all || fail "the window did not close"

# A selection dragged onto the program (or its shortcut): one start, the
# paths on its command line, in the selection's order.
make_files E 20
rm -f "$report"
mapfile -t dragged <"$work/E.list"
(cd "$c" && exec wine "$winprog" "${dragged[@]}") &
if wait_report 20 && [ "$(listed)" = "$(cat "$work/E.list")" ] && [ "$(windows)" -eq 1 ]; then
  pass "20 files dragged onto the program come in their order"
else
  fail "drag onto the program: '$(head -n1 "$report" 2>/dev/null)'"
fi
close_all || fail "the window did not close"

# The folder background's entry: the folder's files.
rm -f "$report"
echo 'C:\E' >"$work/E.folder"
code=0
wine "$standin" each "HKCU\\$classes\\Directory\\Background\\shell\\Tolvane" "$(winpath "$work/E.folder")" || code=$?
if [ "$code" -eq 0 ] && wait_report 1 20 && [ "$(listed | LC_ALL=C sort)" = "$(LC_ALL=C sort "$work/E.list")" ]; then
  pass "the folder background's entry takes in the folder's files"
else
  fail "folder background: exit $code, '$(head -n1 "$report" 2>/dev/null)'"
fi
close_all || fail "the window did not close"

# ------------------------------------------------------------------ 3. removal
# The uninstaller runs from a copy of itself: wait for that copy's work.
wait_gone() {  # KEY DIR
  for _ in $(seq 1 120); do
    regkey "$1" || { [ ! -e "$2" ] && return 0; }
    sleep 0.5
  done
  return 1
}
code=0
wine "$instdir/uninstall.exe" /S || code=$?
if [ "$code" -eq 0 ] && wait_gone "HKCU\\$uninstall_key" "$instdir"; then
  pass "uninstall.exe /S removes the program"
else
  fail "removal: exit $code"
fi
[ -f "$state/keep-me.txt" ] && pass "the removal leaves %LOCALAPPDATA%\\Tolvane" || fail "the removal took the state folder"
# The rule sets and settings are the user's own too.
[ -f "$config/keep-me.txt" ] && pass "the removal leaves %APPDATA%\\Tolvane" || fail "the removal took %APPDATA%\\Tolvane"
rm -rf "$c"/[A-E] "$report" "$report.part"
snapshot after
left=$(comm -13 "$work/before.files" "$work/after.files" | grep -v -e '^\./users/[^/]*/AppData/Local/Tolvane' \
  -e '^\./users/[^/]*/AppData/Roaming/Tolvane' \
  -e '^\./users/[^/]*/Temp' -e '/AppData/Local/Temp' -e '^\./users/[^/]*/AppData/Roaming/Microsoft/Windows/Recent')
for hive in HKCU HKLM; do
  left+=$(comm -13 "$work/before-$hive.keys" "$work/after-$hive.keys" | grep -v -i -e '\\Software\\Wine' \
    -e 'Explorer\\' -e '\\Environment\]')
done
if [ -z "$left" ]; then
  pass "nothing the installer put down is left (files, registry)"
else
  fail "left after removal: $(echo "$left" | head -20 | tr '\n' ' ')"
fi

# ------------------------------------------------------------ 4. for all users
code=0
wine "$setup" /S /AllUsers || code=$?
machine="$c/Program Files/Tolvane"
problems=""
[ "$code" -eq 0 ] || problems+=" exit $code"
[ -f "$machine/tolvane.exe" ] || problems+=" no program in Program Files"
[ "$(regval "HKLM\\$uninstall_key" InstallLocation)" = 'C:\Program Files\Tolvane' ] || problems+=" uninstall entry"
[ "$(regval "HKLM\\$classes\\*\\shell\\Tolvane\\DropTarget" Clsid)" = "$clsid" ] || problems+=" right-click entry"
[ -f "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tolvane.lnk" ] || problems+=" shortcut"
regkey "HKCU\\$uninstall_key" && problems+=" a per-user entry"
[ -z "$problems" ] && pass "/AllUsers: Program Files, HKLM, everyone's Start menu" || fail "for all users:$problems"
code=0
wine "$machine/uninstall.exe" /S /PURGE || code=$?
if [ "$code" -eq 0 ] && wait_gone "HKLM\\$uninstall_key" "$machine" && ! regkey "HKLM\\$classes\\*\\shell\\Tolvane" &&
   [ ! -e "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tolvane.lnk" ] && [ ! -e "$state" ] &&
   [ ! -e "$config" ]; then
  pass "uninstall.exe /S /PURGE removes the installation for all users, the state folder and the rule sets"
else
  fail "removal for all users: exit $code"
fi

echo "INFO  installer tests: ${SECONDS} s"
[ "$failures" -eq 0 ]
