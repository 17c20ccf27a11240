// The screenshot options that only set window state, applied in the same
// order on every platform; the window size and the folder listing are the
// platform entry's.
#pragma once

#include "app/options.h"
#include "ui/main_window.h"

namespace zv {

inline void applyShotState(MainWindow& window, const LaunchOptions& o) {
    window.activePage = o.tab;
    if (o.darkTheme) {
        window.themeMode = 1;
        window.palette = makePalette(1);
    }
    if (o.comboOpen) {
        window.caseListOpen = true;
        window.computeLayout();
    }
    if (o.hover >= 0) window.hoverId = toWidgetId(o.hover);
}

}  // namespace zv
