// Left button, movement, leaving and the wheel. Elements act on the release
// over what was pressed; text fields, the combo box and the list act on press.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/main_window.h"
#include "ui/texts.h"

namespace zv {

namespace {

// Counts rows from 0, starting 2 pixels below the top of the list. Rounding down matters above the
// first row: with drop.y at 100, y = 101 gives floor(-1 / 22) = -1, where a bare cast would give
// 0; y = 130 gives floor(28 / 22) = 1. The result has no upper bound, so onMouseDown checks it
// before making a policy of it.
int32_t caseListRow(const RectF& drop, int y) {
    return int32_t(std::floor((float(y) - drop.y - CaseListRowOrigin) / CaseListRowHeight));
}

// The checkboxes that switch one rule on or off and do nothing else.
struct RuleToggle {
    WidgetId id;
    // A pointer to member, so that onClick can flip whichever flag the table names with one piece
    // of code.
    bool RuleSettings::*flag;
};
// onClick looks here before its switch, so an id in this table never reaches a case there.
constexpr RuleToggle RuleToggles[] = {
    {WidgetId::PadCheck, &RuleSettings::padDigits},
    {WidgetId::LetterCheck, &RuleSettings::letterCodes},
    {WidgetId::ExtensionCheck, &RuleSettings::includeExtension},
    {WidgetId::IgnoreCaseCheck, &RuleSettings::ignoreCase},
    {WidgetId::FirstOnlyCheck, &RuleSettings::firstOnly},
    {WidgetId::RegexCheck, &RuleSettings::useRegex},
    {WidgetId::InsertCheck, &RuleSettings::insertEnabled},
    {WidgetId::RangeCheck, &RuleSettings::rangeEnabled},
};

}  // namespace

// Null for an id that is not in the table, which onClick's condition reads as false.
bool RuleSettings::*toggledFlag(WidgetId id) {
    for (const RuleToggle& t : RuleToggles)
        if (t.id == id) return t.flag;
    return nullptr;
}

void MainWindow::mouseDebugLine(const char* format, int x, int y, WidgetId id) {
    if (!mouseDebug) return;
    char line[96];
    std::snprintf(line, sizeof line, format, x, y, toInt(id));
    hostRef.appendDiagnostics(uitext::MouseDebugFile, line);
}

int32_t MainWindow::caretFromMouse(WidgetId id, int x) {
    const RectF r = widgetRect(id);
    const float dx = float(x) - (r.x + TextInset);
    // Left of the text, in the inset or beyond the field, the caret goes to the start without
    // measuring.
    if (dx <= 0) return 0;
    const TextField& f = fieldRecord(id);
    // The height passed is the middle of the field, so only x decides the position.
    const int n = hostRef.canvas().caretFromPoint(f.text, WidgetTextSize, dx, r.h * 0.5f);
    return std::clamp(n, 0, int32_t(f.text.size()));
}

void MainWindow::onMouseDown(int x, int y) {
    // A click acts on the list as it is shown once the last keystroke's
    // preview is in.
    flushPreview();
    viewState.focusShown = false;
    hideTip();
    const WidgetId id = hitTest(x, y);
    viewState.pressed = true;
    viewState.pressedId = id;
    mouseDebugLine(uitext::MouseDownLine, x, y, id);

    if (ruleSetMenuPress(id, y)) return;
    if (tokenMenuPress(id, y)) return;
    if (viewState.caseListOpen) {
        viewState.caseListOpen = false;
        if (id == WidgetId::CaseCombo) {
            // A press on the combo box itself lands outside the rows and only closes.
            const int32_t row = caseListRow(viewState.comboDropRect, y);
            if (row >= 0 && row < CasePolicyCount) {
                ruleEditor.rules.casePolicy = CasePolicy(row);
                refreshPreview();
            }
            placeComboDrop();
            hostRef.invalidate();
            return;
        }
        placeComboDrop();
        hostRef.invalidate();
    }

    // The scroll bar and the column dividers; then a press focuses what it lands on.
    if (listMouseDown(id, x, y)) return;
    if (!isTextField(id) && isTabStop(id)) setFocus(id);
    if (id == WidgetId::FileList) {
        // setFocus gave the list the keys and committed a field: Ctrl+Z now undoes a run.
        const RectF& body = viewState.layout.listBodyRect;
        int32_t row = int32_t(std::floor((float(viewState.scrollY) + float(y) - body.y) / ListRowHeight));
        if (row < 0 || row >= int32_t(list.displayOrder().size())) row = -1;
        viewState.selectedRow = row;
    } else if (id == WidgetId::CaseCombo) {
        viewState.caseListOpen = true;
        viewState.caseListHover = -1;
        placeComboDrop();
    } else if (isTextField(id)) {
        focusField(id);
        const int32_t n = caretFromMouse(id, x);
        TextField& f = fieldRecord(id);
        f.caret = n;
        f.anchor = -1;
        viewState.dragAnchor = n;
        hostRef.captureMouse();
        hostRef.invalidate();
        return;
    }
    hostRef.invalidate();
}

void MainWindow::onMouseMove(int x, int y) {
    if (listMouseMove(x, y)) return;
    const WidgetId id = x < -100 ? WidgetId::None : hitTest(x, y);
    if (id != viewState.hover) {
        viewState.hover = id;
        hostRef.invalidate();
    }

    if (viewState.pressed && viewState.dragAnchor >= 0 && isTextField(viewState.focus)) {
        const int32_t n = caretFromMouse(viewState.focus, x);
        TextField& f = fieldRecord(viewState.focus);
        if (n != f.caret) {
            f.caret = n;
            // The text may have changed under the drag (a key, an undo): the
            // anchor stays within it.
            viewState.dragAnchor = std::min(viewState.dragAnchor, int32_t(f.text.size()));
            f.anchor = n == viewState.dragAnchor ? -1 : viewState.dragAnchor;
            hostRef.invalidate();
        }
    }

    tokenMenuMove(y);
    ruleSetMenuMove(y);
    if (viewState.caseListOpen) {
        const int32_t row = caseListRow(viewState.comboDropRect, y);
        if (row != viewState.caseListHover) {
            viewState.caseListHover = row;
            hostRef.invalidate();
        }
    }
    listHover(x, y);
}

void MainWindow::onMouseUp(int x, int y) {
    if (listMouseUp()) return;
    if (hostRef.hasMouseCapture()) hostRef.releaseMouse();
    viewState.dragAnchor = -1;
    if (!viewState.pressed) return;
    viewState.pressed = false;
    const WidgetId id = hitTest(x, y);
    mouseDebugLine(uitext::MouseUpLine, x, y, id);
    const WidgetId was = viewState.pressedId;
    viewState.pressedId = WidgetId::None;
    if (id == was && id != WidgetId::None && id != WidgetId::FileList && !isTextField(id)) onClick(id);
    else hostRef.invalidate();  // the pressed look of a button goes away
}

void MainWindow::onWheel(int delta) {
    if (list.entries().empty()) return;
    hideTip();
    // Whole pixels now, the rest with the next delta, so fine steps add up
    // to what whole notches give.
    if ((viewState.wheelRest < 0) != (delta < 0)) viewState.wheelRest = 0;  // turned the other way
    const int32_t units = viewState.wheelRest + delta * WheelStep;
    viewState.wheelRest = units % WheelNotch;
    scrollListTo(viewState.scrollY - units / WheelNotch);
}

void MainWindow::onClick(WidgetId id) {
    const WidgetRow* entry = widgetRow(id);
    // Tabs and column headers carry their page or column number in the widget table, so they need
    // no case of their own below.
    if (entry && entry->kind == WidgetKind::Tab) {
        switchPage(Page(entry->index));
        return;
    }
    if (entry && entry->kind == WidgetKind::ColumnHeader) {
        sortByColumn(entry->index);
        hostRef.invalidate();
        return;
    }
    if (bool RuleSettings::*flag = toggledFlag(id)) {
        ruleEditor.rules.*flag = !(ruleEditor.rules.*flag);
        // A field the switch has just turned off loses the focus.
        if (viewState.focus != WidgetId::None && !isLive(viewState.focus)) viewState.focus = WidgetId::None;
        refreshPreview();
        hostRef.invalidate();
        return;
    }
    switch (id) {
    case WidgetId::LowerRadio:
    case WidgetId::UpperRadio:
        // Set from the button clicked, not flipped, so clicking the chosen one again changes
        // nothing.
        ruleEditor.rules.lowerLetters = id == WidgetId::LowerRadio;
        refreshPreview();
        break;
    case WidgetId::AutoResolveCheck:
        // One checkbox stands for a choice of policy: whatever is not AutoNumber counts as off and
        // turns into AutoNumber.
        ruleEditor.rules.conflictPolicy = ruleEditor.rules.conflictPolicy == ConflictPolicy::AutoNumber ? ConflictPolicy::Skip
                                                                                  : ConflictPolicy::AutoNumber;
        refreshPreview();
        break;
    case WidgetId::AddButton: addFiles(); break;
    case WidgetId::RemoveButton: removeSelected(); break;
    case WidgetId::ClearButton: clearList(); break;
    case WidgetId::StartButton: startRename(); break;
    case WidgetId::CancelButton: requestCancel(); break;
    case WidgetId::ThemeButton: toggleTheme(); break;
    case WidgetId::MinimizeButton: hostRef.minimize(); break;
    case WidgetId::MaximizeButton:
        if (viewState.maximized) hostRef.restore();
        else hostRef.maximize();
        break;
    // Leaves without the repaint below, so nothing here touches the window once its close has been
    // asked for.
    case WidgetId::CloseButton: requestClose(); return;
    default: break;  // CaseCombo acted on the press
    }
    hostRef.invalidate();
}

}  // namespace zv
