// An off-screen frame: a Cairo image surface with a canvas drawing into it.
// The screenshot paints the window into one; tests sample its pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gtk/canvas_cairo.h"

namespace zv {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class ImageFrame {
public:
    // At least 1 × 1; ok() is false when the surface could not be made.
    ImageFrame(int width, int height);
    ~ImageFrame();
    ImageFrame(const ImageFrame&) = delete;
    ImageFrame& operator=(const ImageFrame&) = delete;

    bool ok() const { return good; }
    int width() const { return w; }
    int height() const { return h; }
    CairoCanvas& canvas() { return drawer; }
    cairo_surface_t* surface() const { return image; }

    // Fills the whole frame with one opaque colour.
    void clear(Color color);
    // Straight (not premultiplied) colour of one pixel; all zero outside.
    Rgba pixel(int x, int y);

    // The frame as PNG bytes. 0 on success, else an errno value (or EIO when
    // the encoder failed without one).
    int encodePng(std::string& out);
    // Writes the frame as PNG to a file, creating or replacing it (pictures
    // of frames for tests to look at). 0 or an errno value as above.
    int writePng(const std::string& path);

private:
    int w, h;
    cairo_surface_t* image = nullptr;
    cairo_t* cr = nullptr;
    CairoCanvas drawer;
    bool good = false;
};

}  // namespace zv
