// Key presses: global shortcuts first, then the focused field, then the list.
#include <algorithm>

#include "ui/main_window.h"

namespace zv {

namespace {

constexpr WidgetId TabRing[] = {
    WidgetId::TemplateEdit, WidgetId::StartNum,      WidgetId::StepNum,        WidgetId::DigitsNum,
    WidgetId::FindEdit,     WidgetId::ReplaceEdit,   WidgetId::PrefixEdit,     WidgetId::SuffixEdit,
    WidgetId::InsertPosNum, WidgetId::InsertTextEdit, WidgetId::RangeStartNum, WidgetId::RangeCountNum,
    WidgetId::DeleteTextEdit,
};
constexpr int32_t TabRingSize = int32_t(sizeof TabRing / sizeof TabRing[0]);

// The page that shows a field.
int32_t pageOf(WidgetId id) {
    for (int32_t p = 0; p < PageCount; ++p)
        if (pageRange(p).holds(id)) return p;
    return -1;
}

}  // namespace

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
    int32_t at = -1;
    for (int32_t i = 0; i < TabRingSize; ++i)
        if (TabRing[i] == focusId) at = i;
    WidgetId next = WidgetId::TemplateEdit;
    if (at >= 0) {
        for (int32_t step = 1; step <= TabRingSize; ++step) {
            const WidgetId candidate = TabRing[(at + step) % TabRingSize];
            const bool rangeField =
                candidate == WidgetId::RangeStartNum || candidate == WidgetId::RangeCountNum;
            if (!rangeField || uiRules.rangeEnabled) {
                next = candidate;
                break;
            }
        }
    }
    focusField(next);
    // A field is only drawn on its own page: follow the focus there.
    const int32_t page = pageOf(next);
    if (page >= 0 && page != activePage) {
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
    if (focusId != WidgetId::None && !pageRange(page).holds(focusId)) focusId = WidgetId::None;
    host.invalidate();
}

}  // namespace zv
