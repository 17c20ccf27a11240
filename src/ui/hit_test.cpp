#include "ui/main_window.h"

namespace zv {

namespace {

constexpr WidgetId ButtonIds[5] = {WidgetId::AddButton, WidgetId::RemoveButton, WidgetId::ClearButton,
                                   WidgetId::StartButton, WidgetId::CancelButton};

}  // namespace

bool MainWindow::isLive(WidgetId id) const {
    switch (id) {
    case WidgetId::LowerRadio:
    case WidgetId::UpperRadio:
        return uiRules.letterCodes;
    case WidgetId::RangeStartNum:
    case WidgetId::RangeCountNum:
        return uiRules.rangeEnabled;
    default:
        return true;
    }
}

WidgetId MainWindow::hitTest(int x, int y) const {
    const float px = float(x), py = float(y);

    // During a run the card's cancel button is the only thing that answers.
    if (running) return cardCancelRect.contains(px, py) ? WidgetId::CancelButton : WidgetId::None;

    if (layout.headerRect.contains(px, py)) {
        if (layout.themeToggleRect.contains(px, py)) return WidgetId::ThemeButton;
        if (layout.minimizeRect.contains(px, py)) return WidgetId::MinimizeButton;
        if (layout.maximizeRect.contains(px, py)) return WidgetId::MaximizeButton;
        if (layout.closeRect.contains(px, py)) return WidgetId::CloseButton;
        return WidgetId::None;
    }

    // The open list lies over the widgets below the combo box.
    if (caseListOpen && comboDropRect.contains(px, py)) return WidgetId::CaseCombo;

    for (int i = 0; i < PageCount; ++i)
        if (layout.tabRects[size_t(i)].contains(px, py)) return toWidgetId(i + 1);

    const PageRange range = pageRange(activePage);
    for (const auto& [id, rect] : layout.widgetRects) {
        const WidgetId w = toWidgetId(id);
        if (!range.holds(w) || !isLive(w)) continue;
        if (rect.contains(px, py)) return w;
    }

    for (int i = 0; i < 5; ++i)
        if (layout.buttonRects[size_t(i)].contains(px, py)) return ButtonIds[i];

    const RectF& header = layout.listHeaderRect;
    if (header.contains(px, py)) {
        const ColumnSplit c = splitColumns(header.x, header.w);
        if (px < c.x0) return WidgetId::None;
        if (px < c.b1) return WidgetId::HeaderOriginal;
        if (px < c.b2) return WidgetId::HeaderPreview;
        return WidgetId::HeaderResult;
    }

    if (layout.listBodyRect.contains(px, py)) return WidgetId::FileList;
    return WidgetId::None;
}

}  // namespace zv
