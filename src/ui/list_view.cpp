// The file list as the user moves through it: the selection by keys and
// the scroll that keeps it in view, the wheel's pixels, the scroll bar's
// thumb and groove, the column dividers, the tip over a cut-off name, and
// the figures of the status line.
#include <algorithm>
#include <cmath>

#include "engine/fs.h"
#include "engine/naming.h"
#include "engine/report.h"
#include "ui/main_window.h"
#include "ui/paint_texts.h"

namespace zv {

// ---- keys and scrolling -----------------------------------------------------

int32_t MainWindow::listPageRows() const {
    return std::max(1, int32_t(viewState.layout.listBodyRect.h / ListRowHeight));
}

void MainWindow::scrollListTo(int32_t y) {
    const int32_t body = int32_t(viewState.layout.listBodyRect.h);
    const int32_t max = std::max(0, listRows() * int32_t(ListRowHeight) - body);
    const int32_t to = std::clamp(y, 0, max);
    if (to == viewState.scrollY) return;
    viewState.scrollY = to;
    // The tip belonged to the cell that was under the pointer.
    hideTip();
    hostRef.invalidate();
}

void MainWindow::selectAndShowRow(int32_t row) {
    const int32_t rows = listRows();
    if (rows == 0) return;
    row = std::clamp(row, 0, rows - 1);
    viewState.selectedRow = row;
    const int32_t top = row * int32_t(ListRowHeight);
    const int32_t body = int32_t(viewState.layout.listBodyRect.h);
    int32_t scroll = viewState.scrollY;
    if (scroll > top) scroll = top;
    if (top + int32_t(ListRowHeight) > scroll + body) scroll = top + int32_t(ListRowHeight) - body;
    scrollListTo(scroll);
    hostRef.invalidate();
}

void MainWindow::moveListSelection(int32_t delta) {
    selectAndShowRow(viewState.selectedRow < 0 ? 0 : viewState.selectedRow + delta);
}

bool MainWindow::listKey(Key key) {
    if (key == Key::Delete) {
        if (!runState.running) removeSelected();
        return true;
    }
    if (listRows() == 0) return false;
    // A page down leaves the last row of the view in view, at its top.
    const int32_t page = std::max(1, listPageRows() - 1);
    switch (key) {
    case Key::Up: moveListSelection(-1); break;
    case Key::Down: moveListSelection(1); break;
    case Key::PageUp: moveListSelection(-page); break;
    case Key::PageDown: moveListSelection(page); break;
    case Key::Home: selectAndShowRow(0); break;
    case Key::End: selectAndShowRow(listRows() - 1); break;
    default: return false;
    }
    return true;
}

// ---- the mouse on the scroll bar and the header ----------------------------------

int32_t MainWindow::dividerAt(int x, int y) const {
    const RectF& h = viewState.layout.listHeaderRect;
    if (!h.contains(float(x), float(y))) return -1;
    const ColumnSplit s = splitColumns(h.x, h.w, viewState.layout.columns);
    constexpr float Reach = 4;
    if (std::fabs(float(x) - s.b1) <= Reach) return 0;
    if (std::fabs(float(x) - s.b2) <= Reach) return 1;
    return -1;
}

bool MainWindow::listMouseDown(WidgetId id, int x, int y) {
    if (busyCard() != BusyCard::None) return false;
    if (id == WidgetId::FileList) {
        const ScrollBarPlace bar = listScrollBar(viewState.layout.listBodyRect, listRows(), viewState.scrollY);
        if (!bar.shown || !bar.grip.contains(float(x), float(y))) return false;
        setFocus(WidgetId::FileList);
        const float py = float(y);
        if (py >= bar.thumb.y && py < bar.thumb.y + bar.thumb.h) {
            viewState.thumbGrab = py - bar.thumb.y;
            hostRef.captureMouse();
        } else {
            // A press in the groove moves the view a page toward it.
            const int32_t page = std::max(1, listPageRows() - 1) * int32_t(ListRowHeight);
            scrollListTo(viewState.scrollY + (py < bar.thumb.y ? -page : page));
        }
        hostRef.invalidate();
        return true;
    }
    const int32_t k = dividerAt(x, y);
    if (k < 0) return false;
    viewState.dividerDrag = k;
    hostRef.captureMouse();
    return true;
}

bool MainWindow::listMouseMove(int x, int y) {
    if (viewState.thumbGrab >= 0) {
        const ScrollBarPlace bar = listScrollBar(viewState.layout.listBodyRect, listRows(), viewState.scrollY);
        scrollListTo(scrollForThumb(bar, float(y) - viewState.thumbGrab));
        return true;
    }
    if (viewState.dividerDrag >= 0) {
        const RectF& h = viewState.layout.listHeaderRect;
        const ColumnShares shares = dragDivider(viewState.layout.columns, viewState.dividerDrag, float(x), h.x, h.w);
        if (shares.first != viewState.layout.columns.first || shares.second != viewState.layout.columns.second) {
            viewState.layout.columns = shares;
            computeLayout();
            hostRef.invalidate();
        }
        return true;
    }
    return false;
}

bool MainWindow::listMouseUp() {
    if (viewState.thumbGrab < 0 && viewState.dividerDrag < 0) return false;

    // A drag ends where it ends: no click, no sort.
    viewState.thumbGrab = -1;
    viewState.dividerDrag = -1;
    viewState.pressed = false;
    viewState.pressedId = WidgetId::None;
    if (hostRef.hasMouseCapture()) hostRef.releaseMouse();
    hostRef.invalidate();
    return true;
}

// ---- the tip over a cut-off name -----------------------------------------------

std::wstring MainWindow::cellText(int32_t row, int32_t column) const {
    if (row < 0 || row >= listRows()) return {};
    const size_t at = size_t(list.displayOrder()[size_t(row)]);
    if (at >= list.entries().size()) return {};
    const FileEntry& e = list.entries()[at];
    switch (column) {
    case 0: return e.name;
    case 1: {
        if (at >= previewRows.size()) return {};
        const PreviewRow& p = previewRows[at];
        if (p.undecided() && p.newName.empty()) return painttext::NameUndecided;
        if (p.conflict == ConflictKind::NoValue) return missingFactText(p.missing);
        return p.newName;
    }
    case 2: {
        bool marked = false;
        return resultText(int32_t(at), marked);
    }
    default: return {};
    }
}

void MainWindow::hideTip() {
    ListTip& tip = viewState.tip;
    if (tip.row < 0) return;
    if (!tip.text.empty() && !tip.shown) hostRef.killTimer(TooltipTimer);
    if (tip.shown) hostRef.invalidate();
    tip = ListTip{};
}

void MainWindow::listHover(int x, int y) {
    const PointerShape shape = dividerAt(x, y) >= 0 && busyCard() == BusyCard::None ? PointerShape::ColumnResize
                                                                                     : PointerShape::Arrow;
    if (shape != viewState.pointer) {
        viewState.pointer = shape;
        hostRef.setPointerShape(shape);
    }
    const RectF& body = viewState.layout.listBodyRect;
    const ScrollBarPlace bar = listScrollBar(body, listRows(), viewState.scrollY);
    const float px = float(x), py = float(y);
    int32_t row = -1, column = -1;
    const float right = body.x + body.w - 10;  // rows are 10 pixels narrower than the body
    const ColumnSplit s = splitColumns(body.x, body.w - 10, viewState.layout.columns);
    const bool over = x > LeavePoint / 2 && !viewState.pressed && !viewState.caseListOpen &&
                      busyCard() == BusyCard::None && body.contains(px, py) && !(bar.shown && bar.grip.contains(px, py));
    if (over) {
        row = int32_t(std::floor((float(viewState.scrollY) + py - body.y) / ListRowHeight));
        if (row >= listRows()) row = -1;
        column = px < s.x0 ? -1 : px < s.b1 ? 0 : px < s.b2 ? 1 : px < right ? 2 : -1;
    }
    ListTip& tip = viewState.tip;
    if (row == tip.row && column == tip.column) return;
    hideTip();
    if (row < 0 || column < 0) return;
    tip.row = row;
    tip.column = column;
    // Only a name wider than the room its cell gives it has a tip.
    const float edges[4] = {s.x0, s.b1, s.b2, right};
    const float room = edges[column + 1] - (edges[column] + 12);
    std::wstring text = cellText(row, column);
    float width = 0, height = 0;
    if (!text.empty()) hostRef.canvas().measureText(text, ListTextSize, width, height);
    if (text.empty() || width <= room) return;
    tip.text = std::move(text);
    tip.x = px;
    tip.y = py;
    hostRef.setTimer(TooltipTimer, TipDelayMs);
}

// ---- the status line's figures --------------------------------------------------

ListCounts MainWindow::counts() const {
    const std::vector<FileEntry>& entries = list.entries();
    if (countsPass == workState.previewShown && countsSize == entries.size()) return countsMemo;
    ListCounts c;
    c.listed = int32_t(entries.size());
    const size_t n = std::min(entries.size(), previewRows.size());
    const PathStyle& style = fs.pathStyle();
    for (size_t i = 0; i < n; ++i) {
        const PreviewRow& row = previewRows[i];
        if (row.undecided()) ++c.undecided;
        else if (row.conflict == ConflictKind::NameRefused) ++c.refused;
        else if (row.conflicted()) ++c.conflicts;
        else if (!row.newName.empty() && row.newName != fileNameQuick(entries[i].path, style)) ++c.willChange;
    }
    countsMemo = c;
    countsPass = workState.previewShown;
    countsSize = entries.size();
    return c;
}

}  // namespace zv
