// The three pictures of the window, made once at start-up from the
// executable's resources: the icon from its PNG image through WIC, the two
// code pictures from SVG text (after the nested-picture pre-pass) through
// Direct2D's own SVG documents where the system has them. Every failure
// gives null; the painters then draw their placeholders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32/win32.h"
#include "ui/canvas.h"

namespace zv {

class D2DCanvas;

enum ResourceIdNumber : int {
    IconGroup = 1,     // RT_GROUP_ICON: PNG images of 16, 20, 24, 32, 40, 48, 64, 96 and 256 pixels
    CodePicture1 = 100,  // RT_RCDATA: SVG text, not NUL-terminated
    CodePicture2 = 101,
};

// The icon as a size × size picture (called with 48).
std::unique_ptr<Bitmap> loadIconBitmap(D2DCanvas& canvas, HINSTANCE instance, int size);
// An embedded SVG picture (CodePicture1, CodePicture2), its longest side
// `size` pixels.
std::unique_ptr<Bitmap> loadSvgBitmap(D2DCanvas& canvas, HINSTANCE instance, int resourceId, int size);
// SVG text to a picture: scale = size / max(width, height), each side
// rounded to whole pixels; null when the text cannot be read, has no size,
// or this Direct2D draws no SVG.
std::unique_ptr<Bitmap> svgToBitmap(D2DCanvas& canvas, const uint8_t* bytes, size_t length, int size);
// PNG data scaled to size × size.
std::unique_ptr<Bitmap> pngToBitmap(D2DCanvas& canvas, const uint8_t* bytes, size_t length, int size);

// The width and height an SVG text declares (its width and height
// attributes in pixels, else its view box); false when it declares none.
bool svgIntrinsicSize(const std::string& text, float& width, float& height);

}  // namespace zv
