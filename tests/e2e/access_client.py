#!/usr/bin/python3
# A screen reader's view of the running window, through AT-SPI: the tree
# (roles, names, states, the list's cells) as the window shows it, a check
# box toggled and the template typed into through the bus, focus events as
# Tab moves, and a run started by the start button's action, its question
# and result boxes answered through theirs.
# Usage: access_client.py FOLDER   (the window lists FOLDER's a.txt b.txt c.txt;
# the folder also holds a_new.txt)
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

folder = sys.argv[1]
failures = 0


def fail(what):
    global failures
    failures += 1
    print("FAIL:", what, flush=True)


def ok(what):
    print("ok:", what, flush=True)


def check(cond, what):
    (ok if cond else fail)(what)
    return cond


def pump(seconds):
    # Events reach the listeners only while the main context runs.
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.01)


def wait_for(what, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            got = what()
        except Exception:
            got = None
        if got:
            return got
        pump(0.05)
    return None


def states(o):
    return {pyatspi.stateToString(s) for s in o.getState().getStates()}


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "tolvane":
            return a
    return None


def walk(o):
    yield o
    if o.getRoleName() == "table":
        return  # its cells are read through the table interface
    for i in range(o.childCount):
        c = o.getChildAtIndex(i)
        if c is not None:
            yield from walk(c)


def find(root, role, name=None):
    for o in walk(root):
        if o.getRoleName() == role and (name is None or o.name == name):
            return o
    return None


def frame(name):
    a = app()
    if a is None:
        return None
    for i in range(a.childCount):
        f = a.getChildAtIndex(i)
        if f is not None and f.name == name and "showing" in states(f):
            return f
    return None


def press(o):
    action = o.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "toggle", "activate"):
            return action.doAction(i)
    return False


main = wait_for(lambda: frame("Tolvane · 批量文件改名"), 20)
if not main:
    fail("the window is not on the bus")
    sys.exit(1)
panel = find(main, "panel", "Tolvane · 批量文件改名")
check(panel is not None, "the painted area is a panel named as the window")

# ---- the tree -------------------------------------------------------------------
tabs = find(panel, "page tab list")
names = [tabs.getChildAtIndex(i).name for i in range(tabs.childCount)] if tabs else []
check(names == ["整体", "替换", "添加", "删除", "关于"], f"five page tabs: {names}")
check(tabs and "selected" in states(tabs.getChildAtIndex(0)), "the first tab is the selected one")
template = find(panel, "text", "命名规则")
check(template is not None and {"editable", "enabled"} <= states(template),
      f"the template is an editable text named by its label: {template and states(template)}")
for label in ["开始于", "增量", "位数"]:
    check(find(panel, "text", label) is not None, f"number field {label}")
auto = find(panel, "check box", "自动解决命名冲突")
check(auto is not None and "checkable" in states(auto), "the conflict switch is a check box")
check(find(panel, "combo box", "原文件名修改") is not None, "the case policy is a combo box")
start = find(panel, "push button", "开始重命名(B)")
check(start is not None and "enabled" in states(start), "the start button, enabled with files listed")
check(start and start.queryAction().getKeyBinding(0) == "Alt+B", "the start button's access key")
cancel = find(panel, "push button", "取消(C)")
check(cancel is not None and "enabled" not in states(cancel), "the cancel button, disabled while nothing runs")
table = find(panel, "table", "文件列表")
check(table is not None, "the file list is a table")
t = table.queryTable()
headers = [t.getColumnHeader(k).name for k in range(t.nColumns)]
check(headers[:1] == ["序号"] and [h.split(" ")[0] for h in headers[1:]] == ["原文件名", "预览", "结果"],
      f"the columns: {headers}")
check(t.nRows == 3, f"three rows: {t.nRows}")
check([t.getAccessibleAt(r, 1).name for r in range(3)] == ["a.txt", "b.txt", "c.txt"], "the name column's cells")
check([t.getAccessibleAt(r, 0).name for r in range(3)] == ["1", "2", "3"], "the number column's cells")

# ---- a check box toggled through its action -------------------------------------
checked_events = []
pyatspi.Registry.registerEventListener(lambda e: checked_events.append((e.source.name, e.detail1)),
                                       "object:state-changed:checked")
was = "checked" in states(auto)
press(auto)
check(wait_for(lambda: ("checked" in states(auto)) != was), "toggling the check box changes its state")
check(wait_for(lambda: ("自动解决命名冲突", int(not was)) in checked_events, 3), "and the change is announced")
if not was:  # the run below is to skip the taken name, not number it
    press(auto)
    wait_for(lambda: "checked" not in states(auto))

# ---- typing into the template through the editable-text interface ---------------
text_events = []
pyatspi.Registry.registerEventListener(lambda e: text_events.append(e.type), "object:text-changed")
edit = template.queryEditableText()
edit.setTextContents("*_new")
check(wait_for(lambda: template.queryText().getText(0, -1) == "*_new"), "the template holds what was typed")
check(wait_for(lambda: [t.getAccessibleAt(r, 2).name for r in range(3)] == ["a_new.txt", "b_new.txt", "c_new.txt"]),
      "the preview column follows the template")
check(wait_for(lambda: text_events, 3), "the text change is announced")
edit.insertText(1, "x", 1)
check(wait_for(lambda: t.getAccessibleAt(1, 2).name == "bx_new.txt"), "an insertion refreshes the preview too")
edit.deleteText(1, 2)
check(wait_for(lambda: t.getAccessibleAt(1, 2).name == "b_new.txt"), "and a deletion")
# a_new.txt is in the folder already: the row says why in its description.
check(wait_for(lambda: t.getAccessibleAt(0, 1).description == "文件夹中已有同名文件"),
      f"the conflict mark is the row's description: {t.getAccessibleAt(0, 1).description!r}")
check(t.getAccessibleAt(1, 1).description == "", "an unmarked row has none")

# ---- focus follows Tab ----------------------------------------------------------
focused = []


def on_focus(e):
    try:
        if e.detail1:
            focused.append((e.source.getRoleName(), e.source.name))
    except Exception:
        pass  # a box's button, gone with its box by the time it is asked


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
win = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tolvane · 批量文件改名$"],
                     capture_output=True, text=True).stdout.split()
if win:
    subprocess.run(["xdotool", "windowfocus", "--sync", win[0]])
for _ in range(3):
    subprocess.run(["xdotool", "key", "Tab"])
    pump(0.15)
wait_for(lambda: len(focused) >= 3, 3)
# The typing above left the focus in the template: Tab goes on to the numbers.
check(focused[-3:] == [("text", "开始于"), ("text", "增量"), ("text", "位数")], f"focus events follow Tab: {focused}")

# ---- a row selected through the table interface, the list's focus on its name
selection_events = []
pyatspi.Registry.registerEventListener(lambda e: selection_events.append(e.type), "object:selection-changed")
focused.clear()
t.addRowSelection(2)
check(wait_for(lambda: t.isRowSelected(2) and "selected" in states(t.getAccessibleAt(2, 1))), "a row selected through the bus")
check(wait_for(lambda: selection_events, 3), "the selection change is announced")
check(wait_for(lambda: ("table cell", "c.txt") in focused, 3), f"the focus is on the row's name: {focused}")
subprocess.run(["xdotool", "key", "Up"])
check(wait_for(lambda: ("table cell", "b.txt") in focused, 3), f"and follows the arrow keys: {focused}")

# ---- a run through the start button's action ------------------------------------
press(start)
question = wait_for(lambda: frame("Tolvane"), 10)
if check(question is not None, "the question before a run that skips a row is on the bus"):
    box = find(question, "dialog")
    check(box is not None and "1" in box.description, f"it asks, saying how many it skips: {box and box.description!r}")
    yes = find(question, "push button", "是")
    no = find(question, "push button", "否")
    check(no is not None and "focused" in states(no), "No is the focused answer")
    press(yes)
result = wait_for(lambda: frame("Tolvane · 结果"), 15)
if check(result is not None, "the result box is on the bus"):
    alert = find(result, "alert")
    check(alert is not None and "成功：2" in alert.description, f"it reads the result: {alert and alert.description!r}")
    press(find(result, "push button", "确定"))
    check(wait_for(lambda: frame("Tolvane · 结果") is None, 10), "its button closes it")
on_disk = sorted(os.listdir(folder))
check(on_disk == ["a.txt", "a_new.txt", "b_new.txt", "c_new.txt"], f"the files on disk: {on_disk}")
rows = lambda: [[t.getAccessibleAt(r, k).name for k in range(4)] for r in range(t.nRows)]
# As the window paints it: the names as listed, the result column what the run did.
check(wait_for(lambda: [r[3] for r in rows()] == ["命名冲突，已跳过", "b_new.txt", "c_new.txt"]),
      f"the result column says what the run did: {rows()}")
check(t.getAccessibleAt(0, 1).description == "命名冲突，已跳过", "and the skipped row says why in its description")

# ---- another page through its tab's action: its controls replace the first page's
press(tabs.getChildAtIndex(1))
check(wait_for(lambda: find(panel, "text", "把") is not None and find(panel, "text", "命名规则") is None),
      "the replace page's fields are there, the template's gone")
check(wait_for(lambda: "selected" in states(tabs.getChildAtIndex(1))), "and its tab is the selected one")
check(find(panel, "check box", "使用正则表达式") is not None, "with the page's check boxes")

# ---- the window's close from the keyboard, with no window manager to do it ------
if win:
    subprocess.run(["xdotool", "windowfocus", "--sync", win[0]])
subprocess.run(["xdotool", "key", "alt+F4"])
check(wait_for(lambda: frame("Tolvane · 批量文件改名") is None, 10), "Alt+F4 closes the window")

sys.exit(1 if failures else 0)
