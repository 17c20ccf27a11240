#include "ui/paint_widgets.h"

#include <algorithm>

namespace zv {

namespace {

BoxF box(float l, float t, float r, float b) { return {l, t, r, b}; }

float textWidth(Canvas& c, const std::wstring& text) {
    float w = 0, h = 0;
    c.measureText(text, WidgetTextSize, w, h);
    return w;
}

}  // namespace

void drawButton(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool primary, bool hovered,
                bool pressed, bool enabled) {
    Color fill, ink;
    if (primary) {
        ink = White;
        fill = !enabled ? p.border : pressed ? p.accentPressed : hovered ? p.accentHover : p.accent;
    } else {
        ink = enabled ? p.text : p.textMuted;
        fill = !enabled ? p.panel : pressed ? p.selectedFill : hovered ? p.hoverFill : p.surface;
    }
    c.fillRoundRect(toBox(r), fill, 4);
    if (!primary) c.strokeRoundRect(toBox(r), p.border, 4, 1);
    c.drawText(label, box(r.x + 6, r.y, r.x + r.w - 6, r.y + r.h), ink, WidgetTextSize, false, AlignCenter,
               ParaCenter);
}

void drawEditBox(Canvas& c, const Palette& p, const RectF& r, const std::wstring& text, bool focused, int32_t caret,
                 int32_t anchor, bool disabled, bool caretShown) {
    const bool active = focused && !disabled;
    c.fillRoundRect(toBox(r), p.surface, 4);
    if (active) {
        c.strokeRoundRect(toBox(r), p.accent, 4, 1.5f);
        c.strokeRoundRect(box(r.x - 1.5f, r.y - 1.5f, r.x + r.w + 1.5f, r.y + r.h + 1.5f), withAlpha(p.accent, 0.25f),
                          5, 2);
    } else {
        c.strokeRoundRect(toBox(r), p.border, 4, 1);
    }
    const int32_t length = int32_t(text.size());
    const float left = r.x + TextInset;
    // The selection goes under the text so the text stays readable.
    if (active && caret >= 0 && anchor >= 0 && caret <= length && anchor <= length && caret != anchor) {
        const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
        const float a = textWidth(c, text.substr(0, size_t(lo)));
        const float b = textWidth(c, text.substr(size_t(lo), size_t(hi - lo)));
        c.fillRoundRect(box(left + a, r.y + 5, left + a + b, r.y + r.h - 5), withAlpha(p.accent, 0.30f), 0);
    }
    c.drawText(text, box(left, r.y, r.x + r.w - 10, r.y + r.h), disabled ? p.textMuted : p.text, WidgetTextSize,
               false, AlignLeading, ParaCenter);
    if (active && caret != -1 && caretShown) {
        const float w = caret > 0 && caret <= length ? textWidth(c, text.substr(0, size_t(caret))) : 0;
        c.drawLine(left + w + 1, r.y + 7, left + w + 1, r.y + r.h - 7, p.accent, 1.5f);
    }
}

namespace {

// The ring round a mark 16 pixels wide and the label right of it.
void ringMarkAndLabel(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label) {
    const float right = std::min(r.x + r.w, r.x + 24 + textWidth(c, label) + 4);
    drawFocusRing(c, p, {r.x - 2, r.y + 1, right - (r.x - 2), r.h - 2}, 4);
}

}  // namespace

void drawFocusRing(Canvas& c, const Palette& p, const RectF& r, float radius, float gap) {
    c.strokeRoundRect(box(r.x - gap, r.y - gap, r.x + r.w + gap, r.y + r.h + gap), p.accent, radius + gap, 2);
}

void drawCheckbox(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool checked, bool hovered,
                  bool focused) {
    if (focused) ringMarkAndLabel(c, p, r, label);
    const float left = r.x, top = r.y + (r.h - 16) / 2;
    const BoxF square = box(left, top, left + 16, top + 16);
    c.fillRoundRect(square, checked ? p.accent : p.surface, 2);
    c.strokeRoundRect(square, checked || hovered ? p.accent : p.border, 2, checked ? 1.5f : 1);
    if (checked) {
        c.drawLine(left + 4, top + 8, left + 7, top + 11, White, 2);
        c.drawLine(left + 7, top + 11, left + 12, top + 4.5f, White, 2);
    }
    c.drawText(label, box(r.x + 24, r.y, r.x + r.w, r.y + r.h), p.text, WidgetTextSize, false, AlignLeading,
               ParaCenter);
}

void drawOption(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool selected, bool hovered,
                bool focused) {
    if (focused) ringMarkAndLabel(c, p, r, label);
    const Color ring = selected || hovered ? p.accent : p.border;
    const float cx = r.x + 8, cy = r.y + r.h / 2;
    c.drawEllipse(cx, cy, 8, 8, ring, 1.5f);
    if (selected) c.fillEllipse(cx, cy, 4, 4, ring);
    c.drawText(label, box(r.x + 24, r.y, r.x + r.w, r.y + r.h), p.text, WidgetTextSize, false, AlignLeading,
               ParaCenter);
}

void drawTab(Canvas& c, const Palette& p, const RectF& r, const std::wstring& label, bool selected, bool hovered) {
    if (!selected) {
        c.fillRoundRect(toBox(r), hovered ? p.hoverFill : p.tabIdle, 6);
        c.drawText(label, toBox(r), hovered ? p.text : p.textMuted, WidgetTextSize, false, AlignCenter, ParaCenter);
        return;
    }
    c.fillRoundRect(toBox(r), p.surface, 6);
    // Square lower corners, so the tab runs into the page below it.
    c.fillRoundRect(box(r.x, r.y + r.h - 5, r.x + r.w, r.y + r.h), p.surface, 0);
    c.fillRoundRect(box(r.x + 10, r.y + r.h - 3, r.x + r.w - 10, r.y + r.h), p.accent, 0);
    c.drawText(label, toBox(r), p.accent, 13.5f, true, AlignCenter, ParaCenter);
}

void drawCombo(Canvas& c, const Palette& p, const RectF& r, const std::wstring& current, bool open,
               const std::vector<std::wstring>& items, int32_t selected, int32_t hovered, const RectF* drop) {
    c.fillRoundRect(toBox(r), p.surface, 4);
    if (open) c.strokeRoundRect(toBox(r), p.accent, 4, 1.5f);
    else c.strokeRoundRect(toBox(r), p.border, 4, 1);
    c.drawText(current, box(r.x + 10, r.y, r.x + r.w - 26, r.y + r.h), p.text, WidgetTextSize, false, AlignLeading,
               ParaCenter);
    const float cx = r.x + r.w - 15, cy = r.y + r.h / 2;
    c.drawLine(cx - 4, cy - 2, cx, cy + 2, p.textMuted, 1.5f);
    c.drawLine(cx, cy + 2, cx + 4, cy - 2, p.textMuted, 1.5f);
    if (!open || !drop) return;

    const RectF& d = *drop;
    c.fillRoundRect(toBox(d), p.surface, 4);
    c.strokeRoundRect(toBox(d), p.border, 4, 1);
    const float bottom = d.y + d.h;
    for (size_t i = 0; i < items.size(); ++i) {
        const float t = d.y + 3 + 22 * float(i);
        if (t >= bottom) break;
        const float h = std::min(22.0f, bottom - t);
        if (int32_t(i) == hovered) c.fillRoundRect(box(d.x + 3, t, d.x + d.w - 3, t + h), p.hoverFill, 2);
        // A cut-off last item shows its top part, as if the list went on below.
        c.pushClip(box(d.x, t, d.x + d.w, t + h));
        c.drawText(items[i], box(d.x + 15, t, d.x + d.w - 9, t + 22), int32_t(i) == selected ? p.accent : p.text,
                   WidgetTextSize, false, AlignLeading, ParaCenter);
        c.popClip();
    }
}

}  // namespace zv
