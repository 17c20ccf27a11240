// What lies over the widgets: the keyboard focus ring of controls that do
// not draw their own, and the tip showing a cut-off name whole.
#include <algorithm>

#include "ui/main_window.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"

namespace zv {

void paintFocusRing(const MainWindow& w, Canvas& c) {
    const ViewState& v = w.view();
    const WidgetRow* row = widgetRow(v.focus);
    if (!v.focusShown || !row) return;
    if (row->page != AnyPage && row->page != int32_t(v.page)) return;
    const Palette& p = w.palette();
    const RectF r = w.widgetRect(v.focus);
    switch (row->kind) {
    case WidgetKind::Tab: drawFocusRing(c, p, r, 6, 1); break;
    case WidgetKind::Combo:
    case WidgetKind::BarButton:
    case WidgetKind::WindowButton: drawFocusRing(c, p, r, 4, 2); break;
    case WidgetKind::ColumnHeader: drawFocusRing(c, p, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, 3, 0); break;
    case WidgetKind::FileList: drawFocusRing(c, p, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 0, 0); break;
    default: break;  // fields, check boxes and options draw their own
    }
}

void paintListTip(const MainWindow& w, Canvas& c) {
    const ListTip& tip = w.view().tip;
    if (!tip.shown || tip.text.empty() || tip.row >= int32_t(w.files().displayOrder().size())) return;
    const Palette& p = w.palette();
    float tw = 0, th = 0;
    c.measureText(tip.text, ListTextSize, tw, th);
    const float W = float(w.view().width), H = float(w.view().height);
    const float width = std::min(tw + 20, W - 8), height = 28;
    // Below and right of the pointer, inside the window.
    const float x = std::clamp(tip.x + 12, 4.0f, std::max(4.0f, W - 4 - width));
    float y = tip.y + 22;
    if (y + height > H - 4) y = tip.y - 10 - height;
    const BoxF box{x, y, x + width, y + height};
    c.fillRoundRect(box, p.surface, 4);
    c.strokeRoundRect(box, p.border, 4, 1);
    c.drawText(tip.text, {x + 10, y, x + width - 10, y + height}, p.text, ListTextSize, false, AlignLeading,
               ParaCenter);
}

}  // namespace zv
