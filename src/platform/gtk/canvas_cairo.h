// The drawing layer on Linux: Cairo for shapes and pictures, Pango for text.
// One unit is one pixel (96 dpi). The core's text is UTF-16; Pango speaks
// UTF-8 byte offsets, so positions are converted here and nowhere else.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/canvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace zv {

// The program's font set-up: the system's fontconfig configuration with the
// shipped alias file on top, behind one Pango font map for the whole process.
// False when the alias file could not be loaded (text then falls back to the
// system's own choice of family).
bool fontAliasLoaded();
// The alias file used, as an absolute path.
std::string fontAliasPath();

// A picture kept as a Cairo image surface (premultiplied ARGB, which in memory
// is premultiplied BGRA on this little-endian machine).
class CairoBitmap : public Bitmap {
public:
    explicit CairoBitmap(cairo_surface_t* surface);  // takes the reference
    ~CairoBitmap() override;
    CairoBitmap(const CairoBitmap&) = delete;
    CairoBitmap& operator=(const CairoBitmap&) = delete;

    int width() const override;
    int height() const override;
    cairo_surface_t* surface() const { return image; }

private:
    cairo_surface_t* image;
};

class CairoCanvas : public Canvas {
public:
    CairoCanvas();
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    // The context drawn into (borrowed; null detaches). Without one, drawing
    // does nothing while measuring and hit testing still work.
    void setTarget(cairo_t* cr) { target = cr; }
    cairo_t* currentTarget() const { return target; }

    void fillRoundRect(const BoxF& box, Color color, float radius) override;
    void strokeRoundRect(const BoxF& box, Color color, float radius, float strokeWidth) override;
    void drawLine(float x0, float y0, float x1, float y1, Color color, float strokeWidth) override;
    void drawRect(const BoxF& box, Color color, float strokeWidth) override;
    void drawEllipse(float cx, float cy, float rx, float ry, Color color, float strokeWidth) override;
    void fillEllipse(float cx, float cy, float rx, float ry, Color color) override;
    void drawBitmap(const Bitmap& bitmap, const BoxF& box) override;
    void pushClip(const BoxF& box) override;
    void popClip() override;
    void drawText(const std::wstring& text, const BoxF& box, Color color, float size, bool bold, TextAlign textAlign,
                  ParaAlign paraAlign) override;
    void measureText(const std::wstring& text, float size, float& width, float& height) override;
    int caretFromPoint(const std::wstring& text, float size, float x, float y) override;
    std::unique_ptr<Bitmap> createBitmap(int width, int height, const uint8_t* premultipliedBgra) override;

    // Font checks: how many characters of the text have no glyph in the fonts
    // chosen for it, and the families that were chosen, in order of use.
    int missingGlyphs(const std::wstring& text, float size, bool bold);
    std::vector<std::string> familiesUsed(const std::wstring& text, float size, bool bold);

    // The cached font descriptions (one per size and weight), for tests.
    const PangoFontDescription* fontFor(float size, bool bold);

private:
    struct CachedFont {
        float size;
        bool bold;
        PangoFontDescription* desc;
    };
    // A layout of the whole text in one line; the caller unrefs it. Null when
    // the text is empty or no font could be made. byteToUnit maps each UTF-8
    // byte offset (and the end) to its UTF-16 position.
    PangoLayout* makeLayout(const std::wstring& text, float size, bool bold, std::vector<int>* byteToUnit);

    cairo_t* target = nullptr;
    PangoContext* context = nullptr;
    std::vector<CachedFont> fonts;
    int clipDepth = 0;
};

// UTF-16 to UTF-8 for Pango: lone surrogates become U+FFFD, so the result is
// always valid UTF-8. byteToUnit (optional) gets one entry per output byte
// plus one for the end: the UTF-16 position the byte's character starts at.
std::string wideToPangoUtf8(const std::wstring& text, std::vector<int>* byteToUnit);

}  // namespace zv
