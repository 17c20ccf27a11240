// A message box painted by the program: caption band, icon, the text's lines
// and one OK button, in the window's theme. Platforms whose own boxes cannot
// follow the theme or the program's language show this one.
#pragma once

#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/host.h"
#include "ui/theme.h"

namespace zv {

struct MessageBoxLayout {
    int width = 0, height = 0;  // the whole box, in pixels
    RectF caption;              // the band holding the caption; dragging it moves the box
    RectF icon;
    std::vector<std::wstring> lines;  // the text split at its line feeds
    std::vector<RectF> lineRects;
    RectF button;
};

// Sized so the caption, every line and the button fit whole; never wider than
// maxWidth (the box then clips its longest lines).
MessageBoxLayout layoutMessageBox(Canvas& c, const std::wstring& text, const std::wstring& caption, int maxWidth);

void paintMessageBox(Canvas& c, const Palette& p, const MessageBoxLayout& box, const std::wstring& caption,
                     MessageIcon icon, bool buttonHovered, bool buttonPressed);

// The icon's disc colour: accent for information, amber for a warning, the
// danger colour for an error.
Color messageIconColor(const Palette& p, MessageIcon icon);

}  // namespace zv
