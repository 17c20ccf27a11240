#include "platform/win32/canvas_d2d.h"

#include <d2d1.h>
#include <dwrite.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv {

namespace {

constexpr float FormatSizeTolerance = 0.1f;
constexpr float LayoutMaxWidth = 4096;
constexpr float LayoutMaxHeight = 1024;
constexpr float EmptyTextLineFactor = 1.4f;
constexpr const wchar_t* TextLocale = L"zh-cn";

// "Segoe UI" first; the others only stand in where it is not installed
// (Wine, stripped-down systems), so text still shows.
constexpr const wchar_t* FamilyChoices[] = {L"Segoe UI", L"Microsoft YaHei UI", L"Microsoft YaHei",
                                            L"WenQuanYi Micro Hei", L"Tahoma"};

DWRITE_TEXT_ALIGNMENT toDWrite(TextAlign a) {
    switch (a) {
    case AlignTrailing: return DWRITE_TEXT_ALIGNMENT_TRAILING;
    case AlignCenter: return DWRITE_TEXT_ALIGNMENT_CENTER;
    default: return DWRITE_TEXT_ALIGNMENT_LEADING;
    }
}

DWRITE_PARAGRAPH_ALIGNMENT toDWrite(ParaAlign a) {
    switch (a) {
    case ParaFar: return DWRITE_PARAGRAPH_ALIGNMENT_FAR;
    case ParaCenter: return DWRITE_PARAGRAPH_ALIGNMENT_CENTER;
    default: return DWRITE_PARAGRAPH_ALIGNMENT_NEAR;
    }
}

D2D1_COLOR_F toD2D(Color c) { return D2D1::ColorF(c.r, c.g, c.b, c.a); }
D2D1_RECT_F toD2D(const BoxF& b) { return D2D1::RectF(b.left, b.top, b.right, b.bottom); }

bool finite(float v) { return std::isfinite(v); }
bool finiteBox(const BoxF& b) { return finite(b.left) && finite(b.top) && finite(b.right) && finite(b.bottom); }

// A solid brush for one primitive: made just before, released just after.
class Brush {
public:
    Brush(ID2D1RenderTarget* target, Color color) {
        if (target) target->CreateSolidColorBrush(toD2D(color), &brush);
    }
    ID2D1SolidColorBrush* get() const { return brush.Get(); }

private:
    ComPtr<ID2D1SolidColorBrush> brush;
};

}  // namespace

// ---- bitmaps --------------------------------------------------------------

D2DBitmap::D2DBitmap(int width, int height, const uint8_t* premultipliedBgra)
    : w(width), h(height), data(premultipliedBgra, premultipliedBgra + size_t(width) * size_t(height) * 4) {}

D2DBitmap::~D2DBitmap() = default;

ID2D1Bitmap* D2DBitmap::on(ID2D1RenderTarget* target, uint64_t id) const {
    if (!target) return nullptr;
    if (made && madeFor == id) return made.Get();
    made.Reset();
    const D2D1_BITMAP_PROPERTIES props =
        D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96);
    if (FAILED(target->CreateBitmap(D2D1::SizeU(UINT32(w), UINT32(h)), data.data(), UINT32(w) * 4, &props, &made)))
        made.Reset();
    madeFor = id;
    return made.Get();
}

// ---- the context ------------------------------------------------------------

D2DCanvas::D2DCanvas() = default;

D2DCanvas::~D2DCanvas() { release(); }

// Formats first, then the target and the two factories, in that order.
void D2DCanvas::release() {
    render.formatCache.clear();
    render.renderTarget = nullptr;
    windowTarget.Reset();
    render.writeFactory.Reset();
    render.factory.Reset();
}

HRESULT D2DCanvas::createFactories() {
    if (!render.factory) {
        const HRESULT hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                             reinterpret_cast<void**>(render.factory.ReleaseAndGetAddressOf()));
        if (FAILED(hr)) {
            render.factory.Reset();
            return hr;
        }
    }
    if (!render.writeFactory) {
        const HRESULT hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                               reinterpret_cast<IUnknown**>(render.writeFactory.ReleaseAndGetAddressOf()));
        if (FAILED(hr)) {
            render.writeFactory.Reset();
            return hr;
        }
    }
    return S_OK;
}

HRESULT D2DCanvas::createWindowTarget(HWND hwnd, UINT width, UINT height) {
    if (!render.factory) return E_POINTER;
    render.hwnd = hwnd;
    const D2D1_RENDER_TARGET_PROPERTIES props = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_SOFTWARE, D2D1::PixelFormat(DXGI_FORMAT_UNKNOWN, D2D1_ALPHA_MODE_UNKNOWN), 0, 0,
        D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT);
    const D2D1_HWND_RENDER_TARGET_PROPERTIES hwndProps =
        D2D1::HwndRenderTargetProperties(hwnd, D2D1::SizeU(width, height), D2D1_PRESENT_OPTIONS_NONE);
    ComPtr<ID2D1HwndRenderTarget> made;
    const HRESULT hr = render.factory->CreateHwndRenderTarget(&props, &hwndProps, &made);
    if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_FAIL;
    // One device-independent pixel is one physical pixel, whatever the monitor.
    made->SetDpi(96, 96);
    windowTarget = made;
    render.renderTarget = made.Get();
    windowTargetId = targetId = nextTargetId++;
    return S_OK;
}

void D2DCanvas::resize(UINT width, UINT height) {
    if (windowTarget && render.hwnd) windowTarget->Resize(D2D1::SizeU(width, height));
}

ID2D1RenderTarget* D2DCanvas::useTarget(ID2D1RenderTarget* target) {
    ID2D1RenderTarget* previous = render.renderTarget;
    render.renderTarget = target;
    if (!target) targetId = 0;
    else if (target == windowTarget.Get()) targetId = windowTargetId;
    else targetId = nextTargetId++;
    return previous;
}

void D2DCanvas::beginDraw() {
    clipDepth = 0;
    if (render.renderTarget) render.renderTarget->BeginDraw();
}

HRESULT D2DCanvas::endDraw() {
    if (!render.renderTarget) return E_POINTER;
    // A painter that forgot a popClip must not leave the target unbalanced.
    while (clipDepth > 0) popClip();
    return render.renderTarget->EndDraw();
}

void D2DCanvas::clear(Color color) {
    if (!render.renderTarget) return;
    const D2D1_COLOR_F c = toD2D(color);
    render.renderTarget->BeginDraw();
    render.renderTarget->Clear(&c);
    render.renderTarget->EndDraw();
}

// ---- text formats -------------------------------------------------------------

const std::wstring& D2DCanvas::interfaceFamily() {
    if (!family.empty() || !render.writeFactory) return family;
    family = FamilyChoices[0];
    ComPtr<IDWriteFontCollection> fonts;
    if (SUCCEEDED(render.writeFactory->GetSystemFontCollection(&fonts, FALSE)) && fonts) {
        for (const wchar_t* name : FamilyChoices) {
            UINT32 index = 0;
            BOOL exists = FALSE;
            if (SUCCEEDED(fonts->FindFamilyName(name, &index, &exists)) && exists) {
                family = name;
                break;
            }
        }
    }
    return family;
}

IDWriteTextFormat* D2DCanvas::textFormat(float size, bool bold) {
    if (!render.writeFactory || !finite(size) || size <= 0) return nullptr;
    const DWRITE_FONT_WEIGHT weight = bold ? DWRITE_FONT_WEIGHT_SEMI_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
    for (const ComPtr<IDWriteTextFormat>& f : render.formatCache)
        if (std::fabs(f->GetFontSize() - size) < FormatSizeTolerance && f->GetFontWeight() == weight) return f.Get();
    ComPtr<IDWriteTextFormat> made;
    if (FAILED(render.writeFactory->CreateTextFormat(interfaceFamily().c_str(), nullptr, weight,
                                                     DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, size,
                                                     TextLocale, &made)) ||
        !made)
        return nullptr;
    made->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    render.formatCache.push_back(made);
    return made.Get();
}

// ---- primitives -----------------------------------------------------------------

void D2DCanvas::fillRoundRect(const BoxF& box, Color color, float radius) {
    if (!render.renderTarget || !finiteBox(box)) return;
    Brush brush(render.renderTarget, color);
    if (!brush.get()) return;
    render.renderTarget->FillRoundedRectangle(D2D1::RoundedRect(toD2D(box), radius, radius), brush.get());
}

void D2DCanvas::strokeRoundRect(const BoxF& box, Color color, float radius, float strokeWidth) {
    if (!render.renderTarget || !finiteBox(box)) return;
    Brush brush(render.renderTarget, color);
    if (!brush.get()) return;
    render.renderTarget->DrawRoundedRectangle(D2D1::RoundedRect(toD2D(box), radius, radius), brush.get(),
                                              strokeWidth, nullptr);
}

void D2DCanvas::drawLine(float x0, float y0, float x1, float y1, Color color, float strokeWidth) {
    if (!render.renderTarget) return;
    Brush brush(render.renderTarget, color);
    if (!brush.get()) return;
    render.renderTarget->DrawLine(D2D1::Point2F(x0, y0), D2D1::Point2F(x1, y1), brush.get(), strokeWidth, nullptr);
}

void D2DCanvas::drawRect(const BoxF& box, Color color, float strokeWidth) {
    if (!render.renderTarget || !finiteBox(box)) return;
    Brush brush(render.renderTarget, color);
    if (!brush.get()) return;
    const D2D1_RECT_F r = toD2D(box);
    render.renderTarget->DrawRectangle(&r, brush.get(), strokeWidth, nullptr);
}

void D2DCanvas::drawEllipse(float cx, float cy, float rx, float ry, Color color, float strokeWidth) {
    if (!render.renderTarget) return;
    Brush brush(render.renderTarget, color);
    if (!brush.get()) return;
    const D2D1_ELLIPSE e = D2D1::Ellipse(D2D1::Point2F(cx, cy), rx, ry);
    render.renderTarget->DrawEllipse(&e, brush.get(), strokeWidth, nullptr);
}

void D2DCanvas::fillEllipse(float cx, float cy, float rx, float ry, Color color) {
    if (!render.renderTarget) return;
    Brush brush(render.renderTarget, color);
    if (!brush.get()) return;
    const D2D1_ELLIPSE e = D2D1::Ellipse(D2D1::Point2F(cx, cy), rx, ry);
    render.renderTarget->FillEllipse(&e, brush.get());
}

void D2DCanvas::drawBitmap(const Bitmap& bitmap, const BoxF& box) {
    if (!render.renderTarget || !finiteBox(box)) return;
    const auto* picture = dynamic_cast<const D2DBitmap*>(&bitmap);
    if (!picture) return;
    ID2D1Bitmap* b = picture->on(render.renderTarget, targetId);
    if (!b) return;
    const D2D1_RECT_F r = toD2D(box);
    render.renderTarget->DrawBitmap(b, &r, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
}

void D2DCanvas::pushClip(const BoxF& box) {
    if (!render.renderTarget) return;
    const D2D1_RECT_F r = finiteBox(box) ? toD2D(box) : D2D1::RectF(0, 0, 0, 0);
    render.renderTarget->PushAxisAlignedClip(&r, D2D1_ANTIALIAS_MODE_ALIASED);
    ++clipDepth;
}

void D2DCanvas::popClip() {
    if (!render.renderTarget || clipDepth == 0) return;
    render.renderTarget->PopAxisAlignedClip();
    --clipDepth;
}

void D2DCanvas::drawText(const std::wstring& text, const BoxF& box, Color color, float size, bool bold,
                         TextAlign textAlign, ParaAlign paraAlign) {
    if (text.empty() || !render.renderTarget || !finiteBox(box)) return;
    Brush brush(render.renderTarget, color);
    if (!brush.get()) return;
    IDWriteTextFormat* format = textFormat(size, bold);
    if (!format) return;
    format->SetTextAlignment(toDWrite(textAlign));
    format->SetParagraphAlignment(toDWrite(paraAlign));
    const D2D1_RECT_F r = toD2D(box);
    // The clip option alone is not honoured by every Direct2D (Wine's draws
    // past the box); an explicit clip of the same box holds everywhere.
    render.renderTarget->PushAxisAlignedClip(&r, D2D1_ANTIALIAS_MODE_ALIASED);
    render.renderTarget->DrawText(text.c_str(), UINT32(text.size()), format, &r, brush.get(),
                                  D2D1_DRAW_TEXT_OPTIONS_CLIP, DWRITE_MEASURING_MODE_NATURAL);
    render.renderTarget->PopAxisAlignedClip();
}

void D2DCanvas::measureText(const std::wstring& text, float size, float& width, float& height) {
    width = 0;
    height = 0;
    if (text.empty()) {
        height = size * EmptyTextLineFactor;
        return;
    }
    IDWriteTextFormat* format = textFormat(size, false);
    if (!format) return;
    IDWriteTextLayout* layout = nullptr;
    if (FAILED(render.writeFactory->CreateTextLayout(text.c_str(), UINT32(text.size()), format, LayoutMaxWidth,
                                                     LayoutMaxHeight, &layout)) ||
        !layout)
        return;
    DWRITE_TEXT_METRICS metrics{};
    if (SUCCEEDED(layout->GetMetrics(&metrics))) {
        // Trailing spaces count: the caret after a typed space sits past them.
        width = metrics.widthIncludingTrailingWhitespace;
        height = metrics.height;
    }
    layout->Release();
}

int D2DCanvas::caretFromPoint(const std::wstring& text, float size, float x, float y) {
    if (text.empty()) return 0;
    IDWriteTextFormat* format = textFormat(size, false);
    if (!format) return 0;
    format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_LEADING);
    format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
    IDWriteTextLayout* layout = nullptr;
    if (FAILED(render.writeFactory->CreateTextLayout(text.c_str(), UINT32(text.size()), format, LayoutMaxWidth,
                                                     LayoutMaxHeight, &layout)) ||
        !layout)
        return 0;
    BOOL trailing = FALSE, inside = FALSE;
    DWRITE_HIT_TEST_METRICS metrics{};
    const int length = int(text.size());
    int caret = 0;
    if (SUCCEEDED(layout->HitTestPoint(finite(x) ? x : 0, finite(y) ? y : 0, &trailing, &inside, &metrics))) {
        caret = int(metrics.textPosition);
        // Past the whole character hit, which is two units for a surrogate
        // pair: the caret never lands between its halves.
        if (trailing && caret < length) caret += std::max<int>(1, int(metrics.length));
    }
    layout->Release();
    return std::clamp(caret, 0, length);
}

std::unique_ptr<Bitmap> D2DCanvas::createBitmap(int width, int height, const uint8_t* premultipliedBgra) {
    if (width <= 0 || height <= 0 || !premultipliedBgra) return nullptr;
    return std::make_unique<D2DBitmap>(width, height, premultipliedBgra);
}

}  // namespace zv
