// An off-screen frame: a WIC bitmap with a Direct2D target drawing into it.
// The screenshot paints the window into one, the SVG pictures are drawn into
// one, and tests sample its pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/com.h"
#include "platform/win32/win32.h"

struct ID2D1RenderTarget;
struct IWICImagingFactory;
struct IWICBitmap;

namespace zv {

class D2DCanvas;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The imaging factory (version 2 where the system has it). Null on failure,
// with the reason in `hr`.
ComPtr<IWICImagingFactory> createImagingFactory(HRESULT& hr);

class ImageFrame {
public:
    // At least 1 × 1, made with the canvas's Direct2D factory. When a step
    // fails, ok() is false and failedStage()/status() say which and why.
    ImageFrame(D2DCanvas& canvas, int width, int height);
    ~ImageFrame();
    ImageFrame(const ImageFrame&) = delete;
    ImageFrame& operator=(const ImageFrame&) = delete;

    bool ok() const { return renderTarget.Get() != nullptr; }
    const char* failedStage() const { return stage; }
    HRESULT status() const { return hr; }
    int width() const { return w; }
    int height() const { return h; }
    ID2D1RenderTarget* target() const { return renderTarget.Get(); }
    IWICImagingFactory* imaging() const { return factory.Get(); }

    // Premultiplied BGRA, 4 × width bytes per row; false when the bitmap
    // cannot be read.
    bool readPixels(std::vector<uint8_t>& out);
    // Straight (not premultiplied) colour of one pixel; all zero outside.
    Rgba pixel(int x, int y);

    // The frame as PNG bytes. S_OK, or the result of the step that failed
    // with its stage ("WIC lock" when the bitmap could not be read, "PNG
    // encode" for the encoding).
    HRESULT encodePng(std::string& out, const char*& failed);

private:
    int w, h;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmap> bitmap;
    ComPtr<ID2D1RenderTarget> renderTarget;
    const char* stage = nullptr;
    HRESULT hr = S_OK;
};

}  // namespace zv
