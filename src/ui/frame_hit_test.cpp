#include "ui/frame_hit_test.h"

namespace zv {

FrameHit frameHitTest(const Layout& layout, int x, int y, int w, int h) {
    const bool left = x < ResizeBorder;
    // Beside the list's body the right edge is its scroll bar, whose thumb
    // a press must be able to take; the window resizes from the rest of it.
    const RectF& body = layout.listBodyRect;
    const bool besideList = float(y) >= body.y && float(y) < body.y + body.h;
    const bool right = x > w - ResizeBorder && !besideList;
    const bool top = y < ResizeBorder;
    const bool bottom = y > h - ResizeBorder;
    if (top && left) return FrameHit::TopLeft;
    if (top && right) return FrameHit::TopRight;
    if (bottom && left) return FrameHit::BottomLeft;
    if (bottom && right) return FrameHit::BottomRight;
    if (left) return FrameHit::Left;
    if (right) return FrameHit::Right;
    if (top) return FrameHit::Top;
    if (bottom) return FrameHit::Bottom;

    const float px = float(x), py = float(y);
    for (const WidgetRow& s : WidgetTable)
        if (inHeaderBand(s) && layout.widgetRect(s.id).contains(px, py)) return FrameHit::Client;
    if (py < layout.headerRect.y + layout.headerRect.h) return FrameHit::Caption;
    return FrameHit::Client;
}

}  // namespace zv
