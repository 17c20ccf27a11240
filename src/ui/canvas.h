// The drawing layer every painter goes through. One implementation per
// platform (Cairo + Pango on Linux, Direct2D + DirectWrite on Windows) and
// fakes for tests. Units are pixels at 96 dpi; nothing scales.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zv {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// Layout rectangles: {x, y, w, h}, tested half-open.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The form the primitives take: {left, top, right, bottom}.
struct BoxF {
    float left = 0, top = 0, right = 0, bottom = 0;
};
inline BoxF toBox(const RectF& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

enum TextAlign : int { AlignLeading = 0, AlignTrailing = 1, AlignCenter = 2 };
enum ParaAlign : int { ParaNear = 0, ParaFar = 1, ParaCenter = 2 };

// A picture made once on a canvas and drawn many times.
class Bitmap {
public:
    virtual ~Bitmap() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void fillRoundRect(const BoxF& box, Color color, float radius) = 0;
    virtual void strokeRoundRect(const BoxF& box, Color color, float radius, float strokeWidth) = 0;
    virtual void drawLine(float x0, float y0, float x1, float y1, Color color, float strokeWidth) = 0;
    virtual void drawRect(const BoxF& box, Color color, float strokeWidth) = 0;
    virtual void drawEllipse(float cx, float cy, float rx, float ry, Color color, float strokeWidth) = 0;
    virtual void fillEllipse(float cx, float cy, float rx, float ry, Color color) = 0;
    // Scaled linearly into the box, opacity 1.
    virtual void drawBitmap(const Bitmap& bitmap, const BoxF& box) = 0;

    // Later drawing is clipped to the box until the matching popClip.
    virtual void pushClip(const BoxF& box) = 0;
    virtual void popClip() = 0;

    // One unwrapped line, clipped to the box, never elided. Empty text draws nothing.
    virtual void drawText(const std::wstring& text, const BoxF& box, Color color, float size,
                          bool bold, TextAlign textAlign, ParaAlign paraAlign) = 0;
    // Width includes trailing white space; empty text is 0 wide and size × 1.4 high.
    virtual void measureText(const std::wstring& text, float size, float& width, float& height) = 0;
    // Caret position 0..length (UTF-16 units) nearest to a point relative to the
    // origin of the text drawn at `size`.
    virtual int caretFromPoint(const std::wstring& text, float size, float x, float y) = 0;

    // Straight-alpha-free input: premultiplied BGRA rows, 4 × width bytes each.
    // Null when the bitmap cannot be made.
    virtual std::unique_ptr<Bitmap> createBitmap(int width, int height, const uint8_t* premultipliedBgra) = 0;
};

}  // namespace zv
