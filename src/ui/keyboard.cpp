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
            if (viewState.focus != WidgetId::None) undoFieldEdit(shift);
            else askToUndo();
            return;
        case Key::Y:
            if (viewState.focus != WidgetId::None) undoFieldEdit(true);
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
    if (key == Key::Enter && viewState.focus != WidgetId::None && isTextField(viewState.focus)) {
        // Commits the field; a run starts only from its button or access key.
        commitIfFocused();
        hostRef.invalidate();
        return;
    }
    if (key == Key::Escape && (runState.running || runState.planning || workState.walks > 0)) {
        requestCancel();
        return;
    }

    if (viewState.focus != WidgetId::None) {
        if (fieldKey(key, ctrl, shift)) return;
        if (key == Key::Tab) tabToNextField();
        return;
    }

    if (key == Key::Delete) {
        if (!runState.running) removeSelected();
        return;
    }
    if ((key == Key::Up || key == Key::Down) && !list.displayOrder().empty())
        moveListSelection(key == Key::Up ? -1 : 1);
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

void MainWindow::tabToNextField() {
    // Tab goes through the text fields in the widget table's order, round
    // from the last to the first, past the fields that are switched off.
    std::vector<WidgetId> ring;
    for (const WidgetRow& s : WidgetTable)
        if (isTextField(s.id)) ring.push_back(s.id);
    const auto at = std::find(ring.begin(), ring.end(), viewState.focus);
    WidgetId next = ring.front();
    if (at != ring.end()) {
        const size_t from = size_t(at - ring.begin());
        for (size_t step = 1; step <= ring.size(); ++step) {
            const WidgetId candidate = ring[(from + step) % ring.size()];
            if (isLive(candidate)) {
                next = candidate;
                break;
            }
        }
    }
    focusField(next);
    // A field is only drawn on its own page: follow the focus there.
    const int32_t page = pageOf(next);
    if (page != AnyPage && page != int32_t(viewState.page)) {
        viewState.page = Page(page);
        viewState.caseListOpen = false;
        placeComboDrop();
    }
    hostRef.invalidate();
}

void MainWindow::selectRow(int32_t row) {
    const int32_t rows = int32_t(list.displayOrder().size());
    viewState.selectedRow = row >= 0 && row < rows ? row : -1;
    hostRef.invalidate();
}

void MainWindow::moveListSelection(int32_t delta) {
    const int32_t rows = int32_t(list.displayOrder().size());
    const int32_t next = std::clamp(viewState.selectedRow < 0 ? 0 : viewState.selectedRow + delta, 0, rows - 1);
    viewState.selectedRow = next;
    const int32_t top = next * int32_t(ListRowHeight);
    const int32_t bodyH = int32_t(viewState.layout.listBodyRect.h);
    if (viewState.scrollY > top) viewState.scrollY = top;
    if (top + int32_t(ListRowHeight) > viewState.scrollY + bodyH) viewState.scrollY = top + int32_t(ListRowHeight) - bodyH;
    hostRef.invalidate();
}

void MainWindow::switchPage(Page page) {
    commitIfFocused();
    viewState.page = page;
    viewState.caseListOpen = false;
    viewState.tokenMenuOpen = false;
    placeComboDrop();
    if (viewState.focus != WidgetId::None && pageOf(viewState.focus) != int32_t(page)) viewState.focus = WidgetId::None;
    hostRef.invalidate();
}

}  // namespace zv
