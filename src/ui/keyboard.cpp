// Key presses: global shortcuts first, then the focused field, then the list.
#include <algorithm>
#include <vector>

#include "ui/main_window.h"

namespace zv {

void MainWindow::onKeyDown(Key key, bool ctrl, bool shift) {
    caretVisible = true;
    if (ctrl) {
        if (key >= Key::Digit1 && key <= Key::Digit5) {
            switchPage(int32_t(key) - int32_t(Key::Digit1));
            return;
        }
        switch (key) {
        case Key::O: addFiles(); return;
        case Key::Z: undo(); return;
        case Key::T: toggleTheme(); return;
        case Key::A:
            if (shift) {
                if (!running) clearList();
                return;
            }
            break;
        default: break;
        }
    }
    if (key == Key::F5) {
        refreshPreview();
        return;
    }
    if (key == Key::Enter) {
        startRename();
        return;
    }
    if (key == Key::Escape && running) {
        requestCancel();
        return;
    }

    if (focusId != WidgetId::None) {
        if (fieldKey(key, ctrl, shift)) return;
        if (key == Key::Tab) tabToNextField();
        return;
    }

    if (key == Key::Delete) {
        if (!running) removeSelected();
        return;
    }
    if ((key == Key::Up || key == Key::Down) && !list.displayOrder.empty())
        moveListSelection(key == Key::Up ? -1 : 1);
}

void MainWindow::tabToNextField() {
    // Tab goes through the text fields in the widget table's order, round
    // from the last to the first, past the fields that are switched off.
    std::vector<WidgetId> ring;
    for (const WidgetRow& s : WidgetTable)
        if (isTextField(s.id)) ring.push_back(s.id);
    const auto at = std::find(ring.begin(), ring.end(), focusId);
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
    if (page != AnyPage && page != activePage) {
        activePage = page;
        caseListOpen = false;
        placeComboDrop();
    }
    host.invalidate();
}

void MainWindow::moveListSelection(int32_t delta) {
    const int32_t rows = int32_t(list.displayOrder.size());
    const int32_t next = std::clamp(selectedRow < 0 ? 0 : selectedRow + delta, 0, rows - 1);
    selectedRow = next;
    const int32_t top = next * int32_t(ListRowHeight);
    const int32_t bodyH = int32_t(layout.listBodyRect.h);
    if (scrollY > top) scrollY = top;
    if (top + int32_t(ListRowHeight) > scrollY + bodyH) scrollY = top + int32_t(ListRowHeight) - bodyH;
    host.invalidate();
}

void MainWindow::switchPage(int32_t page) {
    commitIfFocused();
    activePage = page;
    caseListOpen = false;
    placeComboDrop();
    if (focusId != WidgetId::None && pageOf(focusId) != page) focusId = WidgetId::None;
    host.invalidate();
}

}  // namespace zv
