// The window has no system frame: the platform asks here which part of the
// frame a client point is (resize borders, caption, or ordinary client area).
#pragma once

#include "ui/layout.h"

namespace zv {

// Values are the Windows hit-test codes, so the Win32 layer returns them as
// they are.
enum class FrameHit : int {
    Client = 1,
    Caption = 2,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};

inline constexpr int ResizeBorder = 6;

// x, y in client pixels of a w × h client area. The header buttons stay
// client area so they get their clicks; the rest of the header is caption.
// The right edge beside the list's body is the list's scroll bar, not a border.
FrameHit frameHitTest(const Layout& layout, int x, int y, int w, int h);

}  // namespace zv
