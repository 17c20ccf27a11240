// The screenshot options that only set window state, applied in the same
// order on every platform; the window size and the folder listing are the
// platform entry's.
#pragma once

#include <utility>

#include "app/options.h"
#include "ui/main_window.h"

namespace zv {

// Through the window's own input: the tab, the theme, a click on the case
// combo box, the pointer over a widget.
inline void applyShotState(MainWindow& window, const LaunchOptions& o) {
    if (o.tab >= 0 && o.tab < PageCount) window.switchPage(Page(o.tab));
    if (o.darkTheme) window.setTheme(ThemeMode::Dark);
    const auto centre = [&](WidgetId id) {
        const RectF r = window.widgetRect(id);
        return std::pair<int, int>(int(r.x + r.w / 2), int(r.y + r.h / 2));
    };
    if (o.comboOpen && window.view().page == Page::Whole) {
        const auto [x, y] = centre(WidgetId::CaseCombo);
        window.onMouseDown(x, y);
        window.onMouseUp(x, y);
    }
    if (o.hover >= 0) {
        const auto [x, y] = centre(toWidgetId(o.hover));
        window.onMouseMove(x, y);
    }
}

}  // namespace zv
