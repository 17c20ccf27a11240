// The three pictures of the window, made once at start-up from the data
// compiled into the program: the icon from PNG, the two code pictures from
// SVG (after the nested-picture pre-pass) rasterized by librsvg. Every
// failure gives null; the painters then draw their placeholders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/canvas.h"
#include "ui/paint_window.h"

namespace zv {

// The window's three pictures: the icon at 48 pixels, the code pictures at
// 256 on their longest side.
WindowPictures loadWindowPictures(Canvas& canvas);
// The icon as a size × size picture.
std::unique_ptr<Bitmap> loadIconBitmap(Canvas& canvas, int size);
// An embedded SVG picture (resources.h), its longest side `size` pixels.
std::unique_ptr<Bitmap> loadSvgBitmap(Canvas& canvas, int resourceId, int size);
// SVG text to a picture: scale = size / max(width, height), each side
// rounded to whole pixels; null when the text cannot be read or has no size.
std::unique_ptr<Bitmap> svgToBitmap(Canvas& canvas, const uint8_t* bytes, size_t length, int size);
// PNG data scaled to size × size.
std::unique_ptr<Bitmap> pngToBitmap(Canvas& canvas, const uint8_t* bytes, size_t length, int size);

}  // namespace zv
