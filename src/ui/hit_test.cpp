#include "ui/main_window.h"
#include "ui/paint_window.h"

namespace zv {

bool MainWindow::isLive(WidgetId id) const {
    switch (id) {
    case WidgetId::LowerRadio:
    case WidgetId::UpperRadio:
        return ruleEditor.rules.letterCodes;
    case WidgetId::RangeStartNum:
    case WidgetId::RangeCountNum:
        return ruleEditor.rules.rangeEnabled;
    default:
        return true;
    }
}

WidgetId MainWindow::hitTest(int x, int y) const {
    const float px = float(x), py = float(y);

    // While the progress card shows, its cancel button is the only thing that answers.
    if (busyCard() != BusyCard::None) return viewState.layout.progressCard.cancel.contains(px, py) ? WidgetId::CancelButton : WidgetId::None;

    // The header answers only for its own buttons, whatever a small window
    // lays out behind it.
    const bool inHeader = viewState.layout.headerRect.contains(px, py);
    // The rule sets' menu opens from the header over everything below it.
    if (rememberedWork.menuOpen && ruleSetMenuDrop(*this).contains(px, py)) return WidgetId::RuleSetMenu;
    if (!inHeader && viewState.tokenMenuOpen && tokenMenuDrop(viewState.layout).contains(px, py))
        return WidgetId::TokenMenu;
    if (!inHeader && viewState.caseListOpen && viewState.comboDropRect.contains(px, py)) {
        // The open list lies over the widgets below the combo box.
        return WidgetId::CaseCombo;
    }
    for (const WidgetRow& s : WidgetTable) {
        if (inHeader != inHeaderBand(s)) continue;
        if (s.page != AnyPage && (s.page != int32_t(viewState.page) || !isLive(s.id))) continue;
        if (viewState.layout.widgetRect(s.id).contains(px, py)) return s.id;
    }
    return WidgetId::None;
}

}  // namespace zv
