// The file list panel: column header, visible rows, scroll bar, empty hint.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/report.h"
#include "ui/main_window.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"
#include "ui/texts.h"

namespace zv {

namespace {

namespace pt = painttext;

constexpr float RowTextSize = ListTextSize;
constexpr float NumberTextSize = 12;

void paintHeaderRow(const MainWindow& w, Canvas& c) {
    const Palette& p = w.palette();
    const RectF& h = w.layout().listHeaderRect;
    c.fillRoundRect(toBox(h), p.panel, 0);
    c.drawText(uitext::NumberColumnTitle, {h.x + 6, h.y, h.x + 42, h.y + h.h}, p.textMuted, NumberTextSize, false,
               AlignTrailing, ParaCenter);
    const ColumnSplit s = splitColumns(h.x, h.w, w.layout().columns);
    const float edges[4] = {s.x0, s.b1, s.b2, h.x + h.w};
    for (int32_t k = 0; k < 3; ++k) {
        const bool sorted = k == w.files().sortColumn();
        c.drawText(columnTitle(w, k), {edges[k] + 12, h.y, edges[k + 1], h.y + h.h}, sorted ? p.accent : p.textMuted, RowTextSize,
                   sorted, AlignLeading, ParaCenter);
        if (k > 0) c.drawLine(edges[k], h.y + 5, edges[k], h.y + h.h - 5, p.border, 1);
    }
    c.drawLine(h.x, h.y + h.h - 0.5f, h.x + h.w, h.y + h.h - 0.5f, p.border, 1);
}

void paintEmptyHint(const MainWindow& w, Canvas& c) {
    const Palette& p = w.palette();
    const RectF& body = w.layout().listBodyRect;
    const float cx = body.x + body.w / 2, top = body.y + 40;
    c.drawRect({cx - 15, top, cx + 15, top + 36}, p.border, 1.5f);
    c.drawLine(cx - 7, top + 12, cx + 7, top + 12, p.border, 1.2f);
    c.drawLine(cx - 7, top + 19, cx + 7, top + 19, p.border, 1.2f);
    c.drawLine(cx - 7, top + 26, cx + 3, top + 26, p.border, 1.2f);
    c.drawText(pt::EmptyHint1, {cx - 220, top + 52, cx + 220, top + 74}, p.textMuted, RowTextSize, false, AlignCenter,
               ParaNear);
    c.drawText(pt::EmptyHint2, {cx - 220, top + 112, cx + 220, top + 134}, p.textMuted, RowTextSize, false,
               AlignCenter, ParaNear);
}

void paintRow(const MainWindow& w, Canvas& c, int32_t i) {
    const Palette& p = w.palette();
    const RectF& body = w.layout().listBodyRect;
    const size_t at = size_t(w.files().displayOrder()[size_t(i)]);
    const FileEntry& e = w.files().entries()[at];
    static const PreviewRow none;
    const PreviewRow& row = at < w.preview().size() ? w.preview()[at] : none;
    const float x = body.x, y = body.y - float(w.view().scrollY) + float(i) * ListRowHeight, rw = body.w - 10;
    const bool selected = i == w.view().selectedRow;

    Color fill = p.surface;
    if (row.conflicted()) fill = p.errorTint;
    else if (e.renamed) fill = p.successTint;
    c.fillRoundRect({x, y, x + rw, y + ListRowHeight}, selected ? p.selectedFill : fill, 0);
    if (selected) c.fillRoundRect({x, y, x + 3, y + ListRowHeight}, p.accent, 0);

    c.drawText(std::to_wstring(i + 1), {x + 6, y, x + 42, y + ListRowHeight}, p.textMuted, NumberTextSize, false,
               AlignTrailing, ParaCenter);
    // The row's columns follow the row width, 10 pixels narrower than the header's.
    const ColumnSplit s = splitColumns(x, rw, w.layout().columns);
    auto cell = [&](const std::wstring& text, float left, float right, Color color) {
        if (!text.empty())
            c.drawText(text, {left + 12, y, right, y + ListRowHeight}, color, RowTextSize, false, AlignLeading,
                       ParaCenter);
    };
    cell(e.name, s.x0, s.b1, p.text);
    if (row.undecided() && row.newName.empty()) cell(pt::NameUndecided, s.b1, s.b2, p.danger);
    else if (row.conflict == ConflictKind::NoValue) cell(missingFactText(row.missing), s.b1, s.b2, p.danger);
    else cell(row.newName, s.b1, s.b2, row.conflicted() ? p.danger : p.text);
    bool marked = false;
    const std::wstring result = w.resultText(int32_t(at), marked);
    cell(result, s.b2, x + rw, marked ? p.danger : p.text);
}

}  // namespace

std::wstring columnTitle(const MainWindow& w, int32_t k) {
    std::wstring title = uitext::ColumnTitles[k];
    if (k == w.files().sortColumn()) title += w.files().sortAscending() ? pt::SortUp : pt::SortDown;
    if (k == 1 && w.waitingToStart()) title += pt::PreviewWaitsForStart;
    else if (k == 1 && w.previewBusy()) title += pt::PreviewWorking;
    return title;
}

void paintFileList(const MainWindow& w, Canvas& c) {
    const Palette& p = w.palette();
    const RectF& panel = w.layout().listPanelRect;
    const RectF& body = w.layout().listBodyRect;
    c.fillRoundRect(toBox(panel), p.surface, 0);
    c.strokeRoundRect(toBox(panel), p.border, 0, 1);
    paintHeaderRow(w, c);

    if (w.files().entries().empty()) {
        paintEmptyHint(w, c);
        return;
    }
    // displayOrder is rebuilt on every refresh; never read past either list.
    const int32_t rows = int32_t(std::min(w.files().displayOrder().size(), w.files().entries().size()));
    const int32_t first = int32_t(std::floor(float(w.view().scrollY) / ListRowHeight));
    const int32_t last = first + int32_t(std::floor(body.h / ListRowHeight)) + 1;
    c.pushClip(toBox(body));
    for (int32_t i = std::max(first, 0); i <= last && i < rows; ++i) {
        const int32_t entry = w.files().displayOrder()[size_t(i)];
        if (entry < 0 || entry >= int32_t(w.files().entries().size())) continue;
        paintRow(w, c, i);
    }
    c.popClip();

    const ScrollBarPlace bar = listScrollBar(body, rows, w.view().scrollY);
    if (bar.shown) {
        c.fillRoundRect(toBox(bar.track), p.panel, 0);
        // The thumb darkens while it is held.
        c.fillRoundRect(toBox(bar.thumb), w.view().thumbGrab >= 0 ? p.textMuted : p.border, 2);
    }
}

}  // namespace zv
