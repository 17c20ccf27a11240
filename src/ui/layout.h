// Every rectangle of the window, from the client size alone. Painting and hit
// testing read the same record, so what is drawn and what is clicked agree.
#pragma once

#include <array>
#include <cstdint>

#include "ui/canvas.h"
#include "ui/widget_id.h"

namespace zv {

// The progress card of a run, centred in a w × h client area, and its parts.
struct ProgressCardLayout {
    RectF card;    // 400 × 180
    RectF title;
    RectF track;   // the bar's groove
    RectF fill;    // the bar at full width (356 wide); scale its width by the fraction done
    RectF count;   // "已完成 n / m 项"
    RectF cancel;  // the card's own "取消" button
};
ProgressCardLayout progressCardLayout(float w, float h);

// Where the list's two column dividers stand, as shares of the width right of
// the number column; the user moves them by dragging.
struct ColumnShares {
    float first = 0.34f;
    float second = 0.67f;
};

struct Layout {
    RectF headerRect;
    RectF rulePanelRect;
    RectF listPanelRect;
    RectF listHeaderRect;
    RectF listBodyRect;
    // Placed whether or not a run shows it: the hit test needs its button
    // during a run before the first frame has been painted.
    ProgressCardLayout progressCard;
    // Every widget of the widget table, by id.
    std::array<RectF, size_t(WidgetCount) + 1> widgetRects{};
    // Kept from one layout to the next.
    ColumnShares columns;

    // All zero for None and ids outside the table (it then contains no point).
    RectF widgetRect(WidgetId id) const;
};

inline constexpr float HeaderHeight = 44;
inline constexpr float BottomBarHeight = 52;
inline constexpr float ListRowHeight = 32;
inline constexpr float ListNumberColumn = 48;
// The text size of the list's rows and header.
inline constexpr float ListTextSize = 12.5f;
inline constexpr int32_t InitialClientWidth = 900;
inline constexpr int32_t InitialClientHeight = 680;
inline constexpr int32_t MinClientWidth = 860;
inline constexpr int32_t MinClientHeight = 640;

// Refills every field for a client area of w × h pixels, each widget at the
// place the widget table gives it.
void computeLayout(Layout& layout, float w, float h);

// Where the open case-policy list goes: below the combo box when every
// choice fits inside the rule panel there, else above, else the larger side
// (at least 30 high). Returns `current` unchanged when the layout has no combo box.
RectF comboDropPlacement(const Layout& layout, const RectF& current);
// Where the open menu of tokens goes: above its button, over the page.
RectF tokenMenuDrop(const Layout& layout);

// done / total, or 0 when there is nothing to do.
float progressFraction(int32_t done, int32_t total);

// The list header's three text columns: [x0, b1), [b1, b2), [b2, right).
struct ColumnSplit {
    float x0, b1, b2;
};
ColumnSplit splitColumns(float x, float w, const ColumnShares& shares);

// A column is never dragged narrower than this.
inline constexpr float MinColumnWidth = 64;
// The shares with divider `k` (0 or 1) moved as near to `px` as the other
// divider and the minimum widths allow, in a header at x, w pixels wide.
ColumnShares dragDivider(const ColumnShares& shares, int32_t k, float px, float x, float w);

// The list's scroll bar: its groove along the body's right edge, the thumb
// in it, and the strip a press grabs it by (a little wider than it looks).
struct ScrollBarPlace {
    bool shown = false;
    RectF track;
    RectF thumb;
    RectF grip;
    int32_t maxScroll = 0;
};
inline constexpr float ScrollBarWidth = 8;
inline constexpr float ScrollBarGrip = 14;
inline constexpr float MinThumbHeight = 40;
ScrollBarPlace listScrollBar(const RectF& body, int32_t rows, int32_t scrollY);
// The scroll that puts the thumb's top at `thumbTop` (clamped to the groove).
int32_t scrollForThumb(const ScrollBarPlace& bar, float thumbTop);

}  // namespace zv
