#include "ui/layout.h"

#include <algorithm>

namespace zv {

namespace {

struct WidgetPlace {
    int32_t id;
    float x, y, w, h;  // relative to the rule panel's origin
};

// Pages share screen positions; the hit test's page ranges keep them apart.
constexpr WidgetPlace WidgetPlaces[] = {
    {6, 20, 76, 300, 32},   {7, 70, 156, 66, 30},   {8, 70, 194, 66, 30},   {9, 70, 232, 66, 30},
    {10, 20, 272, 300, 26}, {11, 20, 306, 140, 26}, {12, 172, 306, 70, 26}, {13, 244, 306, 70, 26},
    {14, 20, 340, 300, 26}, {15, 104, 372, 160, 30}, {16, 20, 412, 300, 26},
    {17, 20, 76, 300, 32},  {18, 20, 138, 300, 32}, {19, 20, 178, 300, 26}, {20, 20, 212, 300, 26},
    {21, 20, 246, 300, 26},
    {22, 20, 76, 300, 32},  {23, 20, 138, 300, 32}, {24, 20, 178, 300, 26}, {25, 96, 222, 56, 28},
    {26, 20, 290, 300, 32},
    {30, 20, 76, 300, 32},  {27, 20, 122, 300, 26}, {28, 96, 160, 56, 28},  {29, 96, 196, 56, 28},
};

constexpr float ComboDropSize = 160;

}  // namespace

RectF Layout::widgetRect(int32_t id) const {
    auto it = widgetRects.find(id);
    return it == widgetRects.end() ? RectF{} : it->second;
}

RectF Layout::widgetRect(WidgetId id) const { return widgetRect(toInt(id)); }

void computeLayout(Layout& l, float W, float H) {
    l.headerRect = {0, 0, W, HeaderHeight};
    l.closeRect = {W - 46, 0, 46, 44};
    l.maximizeRect = {W - 92, 0, 46, 44};
    l.minimizeRect = {W - 138, 0, 46, 44};
    l.themeToggleRect = {W - 204, 9, 58, 26};
    l.rulePanelRect = {0, HeaderHeight, 340, H - 96};
    l.listPanelRect = {341, HeaderHeight, W - 341, H - 96};
    l.listHeaderRect = {l.listPanelRect.x, l.listPanelRect.y, l.listPanelRect.w, ListRowHeight};
    l.listBodyRect = {l.listPanelRect.x, l.listPanelRect.y + ListRowHeight, l.listPanelRect.w,
                      l.listPanelRect.h - ListRowHeight};

    const float barTop = H - BottomBarHeight + 9;
    l.buttonRects[0] = {14, barTop, 84, 34};
    l.buttonRects[1] = {106, barTop, 84, 34};
    l.buttonRects[2] = {198, barTop, 100, 34};
    l.buttonRects[3] = {W - 214, barTop, 116, 34};
    l.buttonRects[4] = {W - 90, barTop, 76, 34};

    for (int i = 0; i < 5; ++i) l.tabRects[size_t(i)] = {16 + 64.0f * float(i), 56, 58, 32};

    l.widgetRects.clear();
    const float px = l.rulePanelRect.x, py = l.rulePanelRect.y;
    for (const auto& p : WidgetPlaces) l.widgetRects[p.id] = {px + p.x, py + p.y, p.w, p.h};
}

RectF comboDropPlacement(const Layout& l, const RectF& current) {
    auto it = l.widgetRects.find(toInt(WidgetId::CaseCombo));
    if (it == l.widgetRects.end()) return current;
    const RectF box = it->second;
    const RectF panel = l.rulePanelRect;
    const float below = (panel.y + panel.h) - (box.y + box.h) - 6;
    const float above = box.y - panel.y - 4;
    if (below >= ComboDropSize) return {box.x, box.y + box.h + 4, ComboDropSize, ComboDropSize};
    if (above >= ComboDropSize) return {box.x, box.y - ComboDropSize - 4, ComboDropSize, ComboDropSize};
    const float h = std::max(30.0f, std::max(above, below));
    if (below >= above) return {box.x, box.y + box.h + 4, ComboDropSize, h};
    return {box.x, box.y - h - 4, ComboDropSize, h};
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

ColumnSplit splitColumns(float x, float w) {
    const float x0 = x + ListNumberColumn;
    const float r = w - ListNumberColumn;
    const float b1 = x0 + 0.34f * r;
    return {x0, b1, b1 + 0.33f * r};
}

}  // namespace zv
