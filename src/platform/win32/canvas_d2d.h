// The drawing layer on Windows: Direct2D for shapes and pictures, DirectWrite
// for text. The window's target renders in software at a fixed 96 dpi, so one
// unit is one physical pixel. Core text is UTF-16, as DirectWrite's is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/com.h"
#include "platform/win32/win32.h"
#include "ui/canvas.h"

struct ID2D1Factory;
struct ID2D1RenderTarget;
struct ID2D1HwndRenderTarget;
struct ID2D1Bitmap;
struct IDWriteFactory;
struct IDWriteTextFormat;

namespace zv {

// The three long-lived drawing objects and the text-format cache.
struct RenderContext {
    ComPtr<ID2D1Factory> factory;
    // The target drawn into now: the window's, or for a while the
    // screenshot's bitmap target (borrowed).
    ID2D1RenderTarget* renderTarget = nullptr;
    ComPtr<IDWriteFactory> writeFactory;
    HWND hwnd = nullptr;
    std::vector<ComPtr<IDWriteTextFormat>> formatCache;  // in creation order
};

// A picture kept as premultiplied BGRA pixels. Direct2D bitmaps belong to
// the target they were made on, so one is made (and remade) for whichever
// target draws the picture: the window's, or the screenshot's.
class D2DBitmap : public Bitmap {
public:
    D2DBitmap(int width, int height, const uint8_t* premultipliedBgra);
    ~D2DBitmap() override;
    D2DBitmap(const D2DBitmap&) = delete;
    D2DBitmap& operator=(const D2DBitmap&) = delete;

    int width() const override { return w; }
    int height() const override { return h; }
    const std::vector<uint8_t>& pixels() const { return data; }

    // The bitmap on `target` (known to the caller as `targetId`); null when
    // it cannot be made.
    ID2D1Bitmap* on(ID2D1RenderTarget* target, uint64_t targetId) const;

private:
    int w, h;
    std::vector<uint8_t> data;
    mutable ComPtr<ID2D1Bitmap> made;
    mutable uint64_t madeFor = 0;
};

class D2DCanvas final : public Canvas {
public:
    D2DCanvas();
    ~D2DCanvas() override;
    D2DCanvas(const D2DCanvas&) = delete;
    D2DCanvas& operator=(const D2DCanvas&) = delete;

    // The single-threaded Direct2D factory and the shared DirectWrite factory.
    HRESULT createFactories();
    // The window's software render target at the client size, at 96 dpi.
    HRESULT createWindowTarget(HWND hwnd, UINT width, UINT height);
    // Follows the client size; nothing without a window target.
    void resize(UINT width, UINT height);
    bool hasWindowTarget() const { return windowTarget.Get() != nullptr; }

    // Draws into another target until the previous one is given back
    // (the screenshot's bitmap target). Returns the previous target.
    ID2D1RenderTarget* useTarget(ID2D1RenderTarget* target);

    // One frame on the current target.
    void beginDraw();
    HRESULT endDraw();
    // Fills the whole target (outside any frame's painting).
    void clear(Color color);

    RenderContext& context() { return render; }
    ID2D1Factory* factory() const { return render.factory.Get(); }
    IDWriteFactory* writeFactory() const { return render.writeFactory.Get(); }
    ID2D1RenderTarget* target() const { return render.renderTarget; }

    // A borrowed format for the size and weight, made on first use; null
    // when DirectWrite cannot make it.
    IDWriteTextFormat* textFormat(float size, bool bold);
    // The family the formats use: "Segoe UI", or an installed stand-in on
    // a system that lacks it.
    const std::wstring& interfaceFamily();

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

private:
    void release();

    RenderContext render;
    ComPtr<ID2D1HwndRenderTarget> windowTarget;
    uint64_t targetId = 0;  // names render.renderTarget for bitmaps
    uint64_t windowTargetId = 0;
    uint64_t nextTargetId = 1;
    std::wstring family;
    int clipDepth = 0;
};

}  // namespace zv
