// The template page's menu of tokens: a press on its button opens the list
// above it, a press on a row puts that token into the template at its caret
// (replacing a selection), any other press closes it.
#include <algorithm>
#include <cmath>

#include "ui/canvas.h"
#include "ui/main_window.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"
#include "ui/token_menu.h"

namespace zv {

namespace {

// The row of the open list at y, or -1.
int32_t tokenRowAt(const RectF& drop, int y) {
    const float at = float(y) - drop.y - 3;
    if (at < 0) return -1;
    const int32_t row = int32_t(std::floor(at / TokenMenuRowHeight));
    return row < TokenMenuCount ? row : -1;
}

}  // namespace

RectF tokenMenuDrop(const Layout& layout) {
    const RectF button = layout.widgetRect(WidgetId::TokenMenu);
    const float h = TokenMenuRowHeight * float(TokenMenuCount) + 6;
    return {button.x, button.y - h - 4, 300, h};
}

bool MainWindow::tokenMenuPress(WidgetId id, int y) {
    if (viewState.tokenMenuOpen) {
        viewState.tokenMenuOpen = false;
        hostRef.invalidate();
        if (id != WidgetId::TokenMenu) return false;  // the press goes on to what it hit
        const int32_t row = tokenRowAt(tokenMenuDrop(viewState.layout), y);
        if (row >= 0) insertToken(row);
        return true;
    }
    if (id != WidgetId::TokenMenu) return false;
    viewState.caseListOpen = false;
    placeComboDrop();
    viewState.tokenMenuOpen = true;
    viewState.tokenMenuHover = -1;
    hostRef.invalidate();
    return true;
}

void MainWindow::tokenMenuMove(int y) {
    if (!viewState.tokenMenuOpen) return;
    const RectF drop = tokenMenuDrop(viewState.layout);
    const int32_t row = viewState.hover == WidgetId::TokenMenu && float(y) >= drop.y && float(y) < drop.y + drop.h
                            ? tokenRowAt(drop, y)
                            : -1;
    if (row != viewState.tokenMenuHover) {
        viewState.tokenMenuHover = row;
        hostRef.invalidate();
    }
}

void MainWindow::insertToken(int32_t item) {
    if (item < 0 || item >= TokenMenuCount) return;
    TextField state = field(WidgetId::TemplateEdit);
    const std::wstring token = TokenMenuItems[item].token;
    const int32_t size = int32_t(state.text.size());
    int32_t from = std::clamp(state.caret, 0, size), to = from;
    if (state.hasSelection()) {
        from = std::clamp(state.selectionStart(), 0, size);
        to = std::clamp(state.selectionEnd(), 0, size);
    }
    state.text.replace(size_t(from), size_t(to - from), token);
    state.caret = from + int32_t(token.size());
    state.anchor = -1;
    setField(WidgetId::TemplateEdit, state);
}

void paintTokenMenu(const MainWindow& w, Canvas& c, bool open) {
    const Palette& p = w.palette();
    const RectF button = w.widgetRect(WidgetId::TokenMenu);
    std::vector<std::wstring> none;
    drawCombo(c, p, button, painttext::TokenMenuLabel, open, none, -1, -1, nullptr);
    if (!open) return;
    const RectF d = tokenMenuDrop(w.layout());
    c.fillRoundRect(toBox(d), p.surface, 4);
    c.strokeRoundRect(toBox(d), p.border, 4, 1);
    for (int32_t i = 0; i < TokenMenuCount; ++i) {
        const float t = d.y + 3 + TokenMenuRowHeight * float(i);
        if (i == w.view().tokenMenuHover)
            c.fillRoundRect({d.x + 3, t, d.x + d.w - 3, t + TokenMenuRowHeight}, p.hoverFill, 2);
        c.drawText(TokenMenuItems[i].label, {d.x + 12, t, d.x + 130, t + TokenMenuRowHeight}, p.text, 12.5f, false,
                   AlignLeading, ParaCenter);
        c.drawText(TokenMenuItems[i].token, {d.x + 130, t, d.x + d.w - 8, t + TokenMenuRowHeight}, p.textMuted, 12,
                   false, AlignLeading, ParaCenter);
    }
}

}  // namespace zv
