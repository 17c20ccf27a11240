// The six widget painters. Stateless: each paints one frame of a widget from
// its rectangle, its text and the state flags the caller passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/theme.h"

namespace zv {

// Fixed colours outside the palettes.
inline constexpr Color White{1, 1, 1, 1};
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// The text size of every widget, the edit boxes' included.
inline constexpr float WidgetTextSize = 13;
// Where an edit box's text starts, from the box's left edge; the mouse places
// the caret from there too.
inline constexpr float TextInset = 10;

void drawButton(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool primary, bool hovered,
                bool pressed, bool enabled);
// caret and anchor in UTF-16 units, −1 for none. caretShown is the blink's
// phase: it hides the caret line only, never the selection.
void drawEditBox(Canvas& c, const Palette& p, const RectF& r, const std::wstring& text, bool focused, int32_t caret,
                 int32_t anchor, bool disabled, bool caretShown = true);
// A focused check box or option has the ring round its mark and label.
void drawCheckbox(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool checked, bool hovered,
                  bool focused = false);
void drawOption(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool selected, bool hovered,
                bool focused = false);
// The keyboard focus ring, `gap` pixels outside the rectangle.
void drawFocusRing(Canvas& c, const Palette& p, const RectF& r, float radius, float gap = 2);
void drawTab(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool selected, bool hovered);
// The drop-down is drawn only when open and `drop` is given.
void drawCombo(Canvas& c, const Palette& p, const RectF& r, const std::wstring& current, bool open,
               const std::vector<std::wstring>& items, int32_t selected, int32_t hovered, const RectF* drop);

}  // namespace zv
