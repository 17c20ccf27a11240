#include "platform/win32/images.h"

#include <d2d1_1.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/canvas_d2d.h"
#include "platform/win32/d2d_svg.h"
#include "platform/win32/image_frame.h"
#include "ui/images/svg_prepass.h"

namespace zv {

namespace {

// WICBitmapInterpolationModeHighQualityCubic, missing from older headers.
constexpr auto HighQualityCubic = static_cast<WICBitmapInterpolationMode>(4);

// The first opening tag named exactly "svg" (the outermost element).
std::string rootSvgTag(const std::string& text) {
    size_t at = 0;
    while ((at = text.find("<svg", at)) != std::string::npos) {
        const char next = at + 4 < text.size() ? text[at + 4] : '\0';
        if (next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '>' || next == '/') {
            const size_t end = text.find('>', at);
            return end == std::string::npos ? std::string() : text.substr(at, end - at + 1);
        }
        at += 4;
    }
    return {};
}

// A length in pixels: a number alone or followed by "px"; 0 for anything
// else (percentages, other units), which then leaves the view box to decide.
float pixelLength(const std::string& value) {
    if (value.empty()) return 0;
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    if (end == value.c_str()) return 0;
    const std::string unit(end);
    return (unit.empty() || unit == "px") && std::isfinite(v) ? v : 0;
}

// Premultiplied BGRA of a decoded (and scaled) WIC source.
std::unique_ptr<Bitmap> copyToBitmap(D2DCanvas& canvas, IWICBitmapSource* source, int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (FAILED(source->CopyPixels(nullptr, UINT(w) * 4, UINT(pixels.size()), pixels.data()))) return nullptr;
    return canvas.createBitmap(w, h, pixels.data());
}

}  // namespace

bool svgIntrinsicSize(const std::string& text, float& width, float& height) {
    width = height = 0;
    const std::string tag = rootSvgTag(text);
    if (tag.empty()) return false;
    width = pixelLength(readAttr(tag, "width"));
    height = pixelLength(readAttr(tag, "height"));
    if (width > 0 && height > 0) return true;
    const std::vector<float> box = parseNumberList(readAttr(tag, "viewBox"));
    if (box.size() >= 4 && box[2] > 0 && box[3] > 0 && std::isfinite(box[2]) && std::isfinite(box[3])) {
        width = box[2];
        height = box[3];
        return true;
    }
    width = height = 0;
    return false;
}

std::unique_ptr<Bitmap> pngToBitmap(D2DCanvas& canvas, const uint8_t* bytes, size_t length, int size) {
    if (!bytes || length == 0 || size <= 0 || length > 0x7FFFFFFF) return nullptr;
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return nullptr;
    ULONG written = 0;
    const LARGE_INTEGER start{};
    if (FAILED(stream->Write(bytes, ULONG(length), &written)) || written != length ||
        FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
        return nullptr;
    HRESULT hr = S_OK;
    const ComPtr<IWICImagingFactory> factory = createImagingFactory(hr);
    if (!factory) return nullptr;
    ComPtr<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    stream.Reset();
    if (FAILED(hr) || !decoder) return nullptr;
    // The largest frame (a PNG has one; an icon file would have several).
    UINT frames = 0, chosen = 0;
    UINT64 bestArea = 0;
    if (FAILED(decoder->GetFrameCount(&frames))) frames = 0;
    for (UINT i = 0; i < frames; ++i) {
        ComPtr<IWICBitmapFrameDecode> frame;
        UINT fw = 0, fh = 0;
        if (SUCCEEDED(decoder->GetFrame(i, &frame)) && frame && SUCCEEDED(frame->GetSize(&fw, &fh)) &&
            UINT64(fw) * fh > bestArea) {
            bestArea = UINT64(fw) * fh;
            chosen = i;
        }
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    decoder->GetFrame(chosen, &frame);
    decoder.Reset();

    ComPtr<IWICBitmapScaler> scaler;
    ComPtr<IWICFormatConverter> converter;
    if (frame && SUCCEEDED(factory->CreateBitmapScaler(&scaler)) && scaler &&
        SUCCEEDED(scaler->Initialize(frame.Get(), UINT(size), UINT(size), HighQualityCubic)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) && converter &&
        SUCCEEDED(converter->Initialize(scaler.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom)))
        return copyToBitmap(canvas, converter.Get(), size, size);
    return nullptr;
}

std::unique_ptr<Bitmap> loadIconBitmap(D2DCanvas& canvas, HINSTANCE instance, int size) {
    if (!instance || size <= 0) return nullptr;
    // The group's image that suits the size best (the 48-pixel one for 48),
    // so the picture is not blown up from the 16-pixel image.
    int imageId = 1;
    if (HRSRC group = FindResourceW(instance, MAKEINTRESOURCEW(IconGroup), MAKEINTRESOURCEW(14))) {
        HGLOBAL loaded = LoadResource(instance, group);
        auto* directory = loaded ? static_cast<PBYTE>(LockResource(loaded)) : nullptr;
        if (directory) {
            const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
            if (id > 0) imageId = id;
        }
    }
    HRSRC image = FindResourceW(instance, MAKEINTRESOURCEW(imageId), MAKEINTRESOURCEW(3));
    if (!image) return nullptr;
    HGLOBAL loaded = LoadResource(instance, image);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD length = SizeofResource(instance, image);
    if (!data || length == 0) return nullptr;
    return pngToBitmap(canvas, static_cast<const uint8_t*>(data), length, size);
}

std::unique_ptr<Bitmap> loadSvgBitmap(D2DCanvas& canvas, HINSTANCE instance, int resourceId, int size) {
    if (!instance) return nullptr;
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD length = SizeofResource(instance, found);
    if (!data || length == 0) return nullptr;
    return svgToBitmap(canvas, static_cast<const uint8_t*>(data), length, size);
}

std::unique_ptr<Bitmap> svgToBitmap(D2DCanvas& canvas, const uint8_t* bytes, size_t length, int size) {
    if (!bytes || length == 0 || size <= 0 || length > 0x7FFFFFFF) return nullptr;
    const std::string text = flattenNestedSvg(reinterpret_cast<const char*>(bytes), length);
    if (text.empty()) return nullptr;
    float w = 0, h = 0;
    if (!svgIntrinsicSize(text, w, h)) return nullptr;
    const float scale = float(size) / std::max(w, h);
    const long pw = std::lround(w * scale), ph = std::lround(h * scale);
    if (pw < 1 || ph < 1 || pw > 32767 || ph > 32767) return nullptr;

    ImageFrame frame(canvas, int(pw), int(ph));
    if (!frame.ok()) return nullptr;
    ComPtr<SvgDeviceContext> context;
    if (FAILED(frame.target()->QueryInterface(IID_SvgDeviceContext,
                                              reinterpret_cast<void**>(context.ReleaseAndGetAddressOf()))) ||
        !context)
        return nullptr;
    // Made with one reference, which the holder takes over.
    ComPtr<IStream> stream;
    stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()), UINT(text.size())));
    ComPtr<IUnknown> document;
    // The document keeps its own coordinates; the transform scales it whole.
    const HRESULT made =
        stream ? context->CreateSvgDocument(stream.Get(), D2D1::SizeF(w, h), document.ReleaseAndGetAddressOf()) : E_OUTOFMEMORY;
    std::unique_ptr<Bitmap> result;
    if (SUCCEEDED(made) && document) {
        const D2D1_COLOR_F clear = D2D1::ColorF(0, 0, 0, 0);
        context->BeginDraw();
        context->Clear(&clear);
        context->SetTransform(D2D1::Matrix3x2F::Scale(scale, scale));
        context->DrawSvgDocument(document.Get());
        context->SetTransform(D2D1::Matrix3x2F::Identity());
        std::vector<uint8_t> pixels;
        if (SUCCEEDED(context->EndDraw(nullptr, nullptr)) && frame.readPixels(pixels))
            result = canvas.createBitmap(int(pw), int(ph), pixels.data());
    }
    return result;
}

}  // namespace zv
