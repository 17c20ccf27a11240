// The keyboard focus: which controls Tab reaches and in what order, and the
// keys of a focused control that is not a text field (tabs, check boxes and
// options, the combo box, buttons, the list's column headers).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/main_window.h"
#include "ui/texts.h"
#include "ui/token_menu.h"

namespace zv {

namespace {

bool onRulePage(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::TextEdit:
    case WidgetKind::NumberEdit:
    case WidgetKind::CheckBox:
    case WidgetKind::Option:
    case WidgetKind::Combo:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool MainWindow::isEnabled(WidgetId id) const {
    const bool hasFiles = !list.entries().empty();
    switch (id) {
    case WidgetId::RemoveButton:
    case WidgetId::ClearButton: return hasFiles;
    case WidgetId::StartButton: return hasFiles && !runState.running && !runState.planning;
    case WidgetId::CancelButton: return runState.running;
    default: return true;
    }
}

std::vector<WidgetId> MainWindow::tabStops() const {
    std::vector<WidgetId> stops;
    for (const WidgetRow& s : WidgetTable)
        if (s.kind == WidgetKind::Tab) stops.push_back(s.id);
    // The page's controls in reading order: the table lists some of them
    // out of it (the delete page's text field is above its range switch).
    std::vector<const WidgetRow*> page;
    for (const WidgetRow& s : WidgetTable)
        if (onRulePage(s.kind) && s.page == int32_t(viewState.page) && isLive(s.id)) page.push_back(&s);
    std::stable_sort(page.begin(), page.end(), [](const WidgetRow* a, const WidgetRow* b) {
        return a->place.y != b->place.y ? a->place.y < b->place.y : a->place.x < b->place.x;
    });
    for (const WidgetRow* s : page) stops.push_back(s->id);
    for (const WidgetRow& s : WidgetTable)
        if (s.kind == WidgetKind::ColumnHeader) stops.push_back(s.id);
    stops.push_back(WidgetId::FileList);
    for (const WidgetRow& s : WidgetTable)
        if (s.kind == WidgetKind::BarButton && isEnabled(s.id)) stops.push_back(s.id);
    // The header's controls left to right.
    stops.push_back(WidgetId::RuleSetName);
    stops.push_back(WidgetId::RuleSetMenu);
    stops.push_back(WidgetId::ThemeButton);
    return stops;
}

bool MainWindow::isTabStop(WidgetId id) const {
    if (id == WidgetId::None) return false;
    const std::vector<WidgetId> stops = tabStops();
    return std::find(stops.begin(), stops.end(), id) != stops.end();
}

void MainWindow::setFocus(WidgetId id) {
    if (id == viewState.focus) return;
    if (viewState.caseListOpen && id != WidgetId::CaseCombo) {
        viewState.caseListOpen = false;
        placeComboDrop();
    }
    if (id != WidgetId::TokenMenu) viewState.tokenMenuOpen = false;
    if (id != WidgetId::RuleSetMenu) rememberedWork.menuOpen = false;
    if (isTextField(id)) {
        focusField(id);
    } else {
        // Leaving a field commits it.
        if (isTextField(viewState.focus)) refreshPreview();
        viewState.focus = id;
    }
    if (mouseDebug) {
        char line[32];
        std::snprintf(line, sizeof line, uitext::FocusLine, toInt(id));
        hostRef.appendDiagnostics(uitext::MouseDebugFile, line);
    }
    // A control is only drawn on its own page: follow the focus there.
    const int32_t page = pageOf(id);
    if (page != AnyPage && page != int32_t(viewState.page)) {
        viewState.page = Page(page);
        viewState.caseListOpen = false;
        placeComboDrop();
    }
    hostRef.invalidate();
}

void MainWindow::moveFocus(bool backwards) {
    const std::vector<WidgetId> ring = tabStops();
    const auto at = std::find(ring.begin(), ring.end(), viewState.focus);
    WidgetId next;
    if (at == ring.end()) {
        next = backwards ? ring.back() : ring.front();
    } else {
        const size_t n = ring.size(), from = size_t(at - ring.begin());
        next = ring[(from + (backwards ? n - 1 : 1)) % n];
    }
    setFocus(next);
    viewState.focusShown = true;
}

bool MainWindow::controlKey(Key key, bool ctrl) {
    const WidgetId id = viewState.focus;
    const WidgetRow* row = widgetRow(id);
    if (!row || isTextField(id) || ctrl) return false;
    // Behind the progress card only Escape counts.
    if (busyCard() != BusyCard::None) return key != Key::Escape;
    const bool press = key == Key::Enter || key == Key::Space;
    switch (row->kind) {
    case WidgetKind::Tab:
        if (press) {
            switchPage(Page(row->index));
            return true;
        }
        if (key == Key::Left || key == Key::Right) {
            const int32_t page = (row->index + (key == Key::Left ? PageCount - 1 : 1)) % PageCount;
            switchPage(Page(page));
            setFocus(tabOf(page));
            viewState.focusShown = true;
            return true;
        }
        return false;
    case WidgetKind::CheckBox:
    case WidgetKind::Option:
        if (key != Key::Space) return false;
        onClick(id);
        return true;
    case WidgetKind::Combo:
        if (id == WidgetId::RuleSetMenu) return ruleSetMenuKey(key);
        return id == WidgetId::TokenMenu ? tokenMenuKey(key) : comboKey(key);
    case WidgetKind::BarButton:
    case WidgetKind::WindowButton:
    case WidgetKind::ColumnHeader:
        if (press && isEnabled(id)) onClick(id);
        return press;
    case WidgetKind::FileList: return listKey(key);
    default: return false;
    }
}

bool MainWindow::tokenMenuKey(Key key) {
    const int32_t last = TokenMenuCount - 1;
    int32_t& hover = viewState.tokenMenuHover;
    if (!viewState.tokenMenuOpen) {
        if (key != Key::Enter && key != Key::Space && key != Key::Down && key != Key::Up) return false;
        viewState.tokenMenuOpen = true;
        hover = 0;
        hostRef.invalidate();
        return true;
    }
    if (moveHover(hover, key, last)) key = Key::Other;  // moved: nothing more to do
    switch (key) {
    case Key::Enter:
    case Key::Space:
        viewState.tokenMenuOpen = false;
        // The token goes into the template at its caret, and the typing goes on there.
        if (hover >= 0 && hover <= last) insertToken(hover);
        break;
    case Key::Escape: viewState.tokenMenuOpen = false; break;
    default: break;
    }
    hostRef.invalidate();
    return true;
}

bool moveHover(int32_t& hover, Key key, int32_t last) {
    switch (key) {
    case Key::Up: hover = hover < 0 ? last : std::max(hover - 1, 0); return true;
    case Key::Down: hover = hover < 0 ? 0 : std::min(hover + 1, last); return true;
    case Key::Home: hover = 0; return true;
    case Key::End: hover = last; return true;
    default: return false;
    }
}

bool MainWindow::comboKey(Key key) {
    const int32_t last = CasePolicyCount - 1;
    if (!viewState.caseListOpen) {
        if (key != Key::Enter && key != Key::Space && key != Key::Down && key != Key::Up) return false;
        viewState.caseListOpen = true;
        viewState.caseListHover = int32_t(ruleEditor.rules.casePolicy);
        placeComboDrop();
        hostRef.invalidate();
        return true;
    }
    int32_t& hover = viewState.caseListHover;
    if (moveHover(hover, key, last)) key = Key::Other;  // moved: nothing more to do
    switch (key) {
    case Key::Enter:
    case Key::Space:
        viewState.caseListOpen = false;
        placeComboDrop();
        if (hover >= 0 && hover <= last && CasePolicy(hover) != ruleEditor.rules.casePolicy) {
            ruleEditor.rules.casePolicy = CasePolicy(hover);
            refreshPreview();
        }
        break;
    case Key::Escape:
        viewState.caseListOpen = false;
        placeComboDrop();
        break;
    default: break;
    }
    hostRef.invalidate();
    return true;
}

}  // namespace zv
