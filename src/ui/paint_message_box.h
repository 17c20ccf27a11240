// A message box painted by the program: caption band, icon, the text's lines
// and its buttons (OK, or Yes and No for a question), in the window's theme. Platforms whose own boxes cannot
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
    std::vector<std::wstring> labels;  // the buttons, left to right, at the bottom right
    std::vector<RectF> buttons;
    int buttonAt(float x, float y) const;  // -1 when none is there
};

// The buttons of a box that only informs, and of one that asks.
std::vector<std::wstring> okButtons();
std::vector<std::wstring> yesNoButtons();

// Sized so the caption, every line and the button fit whole; never wider than
// maxWidth (the box then clips its longest lines).
MessageBoxLayout layoutMessageBox(Canvas& c, const std::wstring& text, const std::wstring& caption, int maxWidth,
                                  const std::vector<std::wstring>& buttons = okButtons());

// `focused` is the button Return answers with, drawn as the primary one;
// `hovered` and `pressed` are button indexes, -1 for none.
void paintMessageBox(Canvas& c, const Palette& p, const MessageBoxLayout& box, const std::wstring& caption,
                     MessageIcon icon, int focused, int hovered, int pressed);

// The icon's disc colour: accent for information, amber for a warning, the
// danger colour for an error.
Color messageIconColor(const Palette& p, MessageIcon icon);

}  // namespace zv
