// Key presses: global shortcuts first, then the focused field, then the list.
#include <algorithm>
#include <vector>

#include "ui/main_window.h"

namespace zv {

void MainWindow::onKeyDown(Key key, bool ctrl, bool shift) {
    viewState.caretVisible = true;
    if (ctrl) {
        if (key >= Key::Digit1 && key <= Key::Digit5) {
            switchPage(Page(int32_t(key) - int32_t(Key::Digit1)));
            return;
        }
        switch (key) {
        case Key::O: addFiles(); return;
        case Key::Z:
            // In a field, the field's own typing; elsewhere the last run.
            if (isTextField(viewState.focus)) undoFieldEdit(shift);
            else askToUndo();
            return;
        case Key::Y:
            if (isTextField(viewState.focus)) undoFieldEdit(true);
            return;
        case Key::T: toggleTheme(); return;
        case Key::A:
            if (shift) {
                if (!runState.running) clearList();
                return;
            }
            break;
        default: break;
        }
    }
    if (key == Key::F5) {
        // The user says the disk may have changed behind our back.
        forgetFolders();
        refreshPreview();
        return;
    }
    // Tab leaves a field as it leaves any control; a focused control takes
    // its own keys before the window's.
    if (key == Key::Tab && !ctrl) {
        if (busyCard() == BusyCard::None) moveFocus(shift);
        return;
    }
    if (controlKey(key, ctrl)) return;
    if (key == Key::Enter && viewState.focus == WidgetId::RuleSetName) {
        // Return in the name field keeps the rules under that name.
        saveRuleSet();
        return;
    }
    if (key == Key::Enter && isTextField(viewState.focus)) {
        // Commits the field; a run starts only from its button or access key.
        commitIfFocused();
        hostRef.invalidate();
        return;
    }
    if (key == Key::Escape && (runState.running || runState.planning || workState.walks > 0)) {
        requestCancel();
        return;
    }
    if (key == Key::Escape && previewReading()) {
        stopPreviewReading();
        return;
    }

    if (isTextField(viewState.focus)) {
        fieldKey(key, ctrl, shift);
        return;
    }
    // Nothing focused: the list's keys.
    listKey(key);
}

void MainWindow::onAccessKey(Key letter) {
    viewState.caretVisible = true;
    switch (letter) {
    case Key::A: onClick(WidgetId::AddButton); return;
    case Key::R: onClick(WidgetId::RemoveButton); return;
    case Key::B: onClick(WidgetId::StartButton); return;
    case Key::C: onClick(WidgetId::CancelButton); return;
    default: return;
    }
}

void MainWindow::selectRow(int32_t row) {
    const int32_t rows = int32_t(list.displayOrder().size());
    viewState.selectedRow = row >= 0 && row < rows ? row : -1;
    hostRef.invalidate();
}

void MainWindow::switchPage(Page page) {
    commitIfFocused();
    viewState.page = page;
    viewState.caseListOpen = false;
    viewState.tokenMenuOpen = false;
    placeComboDrop();
    const int32_t focusPage = pageOf(viewState.focus);
    if (focusPage != AnyPage && focusPage != int32_t(page)) viewState.focus = WidgetId::None;
    hostRef.invalidate();
}

}  // namespace zv
