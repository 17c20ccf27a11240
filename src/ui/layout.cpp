#include "ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/texts.h"

namespace zv {

namespace {

// The case list: as wide as its combo box, and tall enough for every choice
// (rows of 22 from 3 px down, 3 px below the last).
constexpr float ComboDropWidth = 160;
constexpr float ComboDropHeight = 6 + 22 * float(CasePolicyCount);

RectF placeWidget(const Layout& l, const WidgetRow& s, float W, float H) {
    const WidgetPlace& p = s.place;
    switch (p.anchor) {
    case Anchor::Client: return {p.x, p.y, p.w, p.h};
    case Anchor::ClientTopRight: return {W + p.x, p.y, p.w, p.h};
    case Anchor::ClientBottomLeft: return {p.x, H + p.y, p.w, p.h};
    case Anchor::ClientBottomRight: return {W + p.x, H + p.y, p.w, p.h};
    case Anchor::RulePanel: return {l.rulePanelRect.x + p.x, l.rulePanelRect.y + p.y, p.w, p.h};
    case Anchor::ListBody: return l.listBodyRect;
    case Anchor::ListColumn: {
        const RectF& h = l.listHeaderRect;
        const ColumnSplit c = splitColumns(h.x, h.w, l.columns);
        const float edges[4] = {c.x0, c.b1, c.b2, h.x + h.w};
        const size_t k = size_t(s.index);
        return {edges[k], h.y, edges[k + 1] - edges[k], h.h};
    }
    }
    return {};
}

}  // namespace

RectF Layout::widgetRect(WidgetId id) const {
    const int32_t v = toInt(id);
    return v >= 1 && v <= WidgetCount ? widgetRects[size_t(v)] : RectF{};
}

void computeLayout(Layout& l, float W, float H) {
    l.headerRect = {0, 0, W, HeaderHeight};
    l.rulePanelRect = {0, HeaderHeight, 340, H - 96};
    l.listPanelRect = {341, HeaderHeight, W - 341, H - 96};
    l.listHeaderRect = {l.listPanelRect.x, l.listPanelRect.y, l.listPanelRect.w, ListRowHeight};
    l.listBodyRect = {l.listPanelRect.x, l.listPanelRect.y + ListRowHeight, l.listPanelRect.w,
                      l.listPanelRect.h - ListRowHeight};
    l.progressCard = progressCardLayout(W, H);
    for (const WidgetRow& s : WidgetTable) l.widgetRects[size_t(toInt(s.id))] = placeWidget(l, s, W, H);
}

RectF comboDropPlacement(const Layout& l, const RectF& current) {
    const RectF box = l.widgetRect(WidgetId::CaseCombo);
    if (box.w == 0 && box.h == 0) return current;
    const RectF panel = l.rulePanelRect;
    const float below = (panel.y + panel.h) - (box.y + box.h) - 6;
    const float above = box.y - panel.y - 4;
    if (below >= ComboDropHeight) return {box.x, box.y + box.h + 4, ComboDropWidth, ComboDropHeight};
    if (above >= ComboDropHeight) return {box.x, box.y - ComboDropHeight - 4, ComboDropWidth, ComboDropHeight};
    const float h = std::max(30.0f, std::max(above, below));
    if (below >= above) return {box.x, box.y + box.h + 4, ComboDropWidth, h};
    return {box.x, box.y - h - 4, ComboDropWidth, h};
}

ProgressCardLayout progressCardLayout(float w, float h) {
    const float cx = (w - 400) / 2, cy = (h - 180) / 2;
    ProgressCardLayout p;
    p.card = {cx, cy, 400, 180};
    p.title = {cx + 20, cy + 18, 360, 24};
    p.track = {cx + 20, cy + 64, 360, 14};
    p.fill = {cx + 22, cy + 66, 356, 10};
    p.count = {cx + 20, cy + 90, 360, 20};
    p.cancel = {cx + 150, cy + 128, 100, 34};
    return p;
}

float progressFraction(int32_t done, int32_t total) {
    if (total < 1) return 0;
    return float(done) / float(total);
}

ColumnSplit splitColumns(float x, float w, const ColumnShares& shares) {
    const float x0 = x + ListNumberColumn;
    const float r = w - ListNumberColumn;
    return {x0, x0 + shares.first * r, x0 + shares.second * r};
}

ColumnShares dragDivider(const ColumnShares& shares, int32_t k, float px, float x, float w) {
    const float r = w - ListNumberColumn;
    if (r < 3 * MinColumnWidth) return shares;
    const float at = (px - (x + ListNumberColumn)) / r;
    const float least = MinColumnWidth / r;
    ColumnShares s = shares;
    if (k == 0) s.first = std::clamp(at, least, s.second - least);
    else if (k == 1) s.second = std::clamp(at, s.first + least, 1 - least);
    return s;
}

ScrollBarPlace listScrollBar(const RectF& body, int32_t rows, int32_t scrollY) {
    ScrollBarPlace bar;
    const float content = float(rows) * ListRowHeight, h = body.h;
    if (content <= h || h <= 0) return bar;
    bar.shown = true;
    bar.maxScroll = int32_t(content - h);
    const float x = body.x + body.w - 9;
    bar.track = {x, body.y, ScrollBarWidth, h};
    const float t = std::min(h, std::max(MinThumbHeight, h * h / content));
    const float at = std::clamp(float(scrollY) / float(bar.maxScroll), 0.0f, 1.0f);
    bar.thumb = {x, body.y + at * (h - t), ScrollBarWidth, t};
    bar.grip = {body.x + body.w - ScrollBarGrip, body.y, ScrollBarGrip, h};
    return bar;
}

int32_t scrollForThumb(const ScrollBarPlace& bar, float thumbTop) {
    const float room = bar.track.h - bar.thumb.h;
    if (!bar.shown || room <= 0) return 0;
    const float at = std::clamp((thumbTop - bar.track.y) / room, 0.0f, 1.0f);
    return int32_t(std::lround(at * float(bar.maxScroll)));
}

}  // namespace zv
