#include "platform/win32/image_frame.h"

#include <d2d1.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/canvas_d2d.h"

namespace zv {

namespace {

// A read lock of the whole bitmap, released on every path.
class ReadLock {
public:
    ReadLock(IWICBitmap* bitmap, int w, int h) {
        const WICRect all{0, 0, w, h};
        result = bitmap ? bitmap->Lock(&all, WICBitmapLockRead, &lock) : E_POINTER;
        if (SUCCEEDED(result) && lock) {
            result = lock->GetStride(&stride);
            if (SUCCEEDED(result)) result = lock->GetDataPointer(&size, &data);
        }
        if (SUCCEEDED(result) && (!lock || !data)) result = E_FAIL;
    }

    HRESULT result;
    ComPtr<IWICBitmapLock> lock;
    UINT stride = 0;
    UINT size = 0;
    BYTE* data = nullptr;
};

}  // namespace

ComPtr<IWICImagingFactory> createImagingFactory(HRESULT& hr) {
    ComPtr<IWICImagingFactory> factory;
    hr = CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                          reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()));
    if (FAILED(hr) || !factory) {
        hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()));
    }
    if (FAILED(hr) || !factory) {
        if (SUCCEEDED(hr)) hr = E_FAIL;
        return nullptr;
    }
    return factory;
}

ImageFrame::ImageFrame(D2DCanvas& canvas, int width, int height) : w(std::max(width, 1)), h(std::max(height, 1)) {
    factory = createImagingFactory(hr);
    if (!factory) {
        stage = "WIC factory";
        return;
    }
    hr = factory->CreateBitmap(UINT(w), UINT(h), GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, &bitmap);
    if (FAILED(hr) || !bitmap) {
        bitmap.Reset();
        if (SUCCEEDED(hr)) hr = E_FAIL;
        stage = "WIC bitmap";
        return;
    }
    if (!canvas.factory()) {
        hr = E_POINTER;
        stage = "WIC RT";
        return;
    }
    const D2D1_RENDER_TARGET_PROPERTIES props = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        0, 0, D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT);
    hr = canvas.factory()->CreateWicBitmapRenderTarget(bitmap.Get(), &props, &renderTarget);
    if (FAILED(hr) || !renderTarget) {
        renderTarget.Reset();
        if (SUCCEEDED(hr)) hr = E_FAIL;
        stage = "WIC RT";
        return;
    }
    renderTarget->SetDpi(96, 96);
}

// The target before the bitmap it draws into, then the factory.
ImageFrame::~ImageFrame() {
    renderTarget.Reset();
    bitmap.Reset();
    factory.Reset();
}

bool ImageFrame::readPixels(std::vector<uint8_t>& out) {
    ReadLock lock(bitmap.Get(), w, h);
    if (FAILED(lock.result)) return false;
    const size_t row = size_t(w) * 4;
    if (lock.stride < row || size_t(lock.size) < size_t(lock.stride) * size_t(h - 1) + row) return false;
    out.resize(row * size_t(h));
    for (int y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * row], lock.data + size_t(y) * lock.stride, row);
    return true;
}

Rgba ImageFrame::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    ReadLock lock(bitmap.Get(), w, h);
    if (FAILED(lock.result)) return {};
    const BYTE* p = lock.data + size_t(y) * lock.stride + size_t(x) * 4;
    const int a = p[3];
    auto straight = [a](int c) { return uint8_t(a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a)); };
    return Rgba{straight(p[2]), straight(p[1]), straight(p[0]), uint8_t(a)};
}

HRESULT ImageFrame::encodePng(std::string& out, const char*& failed) {
    out.clear();
    failed = nullptr;
    if (!factory || !bitmap) {
        failed = "WIC lock";
        return E_POINTER;
    }
    ReadLock lock(bitmap.Get(), w, h);
    if (FAILED(lock.result)) {
        failed = "WIC lock";
        return lock.result;
    }
    ComPtr<IStream> memory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    // Each step only while the ones before it succeeded.
    HRESULT r = CreateStreamOnHGlobal(nullptr, TRUE, &memory);
    if (SUCCEEDED(r)) r = factory->CreateStream(&stream);
    if (SUCCEEDED(r)) r = stream->InitializeFromIStream(memory.Get());
    if (SUCCEEDED(r)) r = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(r)) r = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(r)) r = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(r)) r = frame->Initialize(nullptr);
    if (SUCCEEDED(r)) r = frame->SetSize(UINT(w), UINT(h));
    if (SUCCEEDED(r)) {
        // The encoder may answer with the straight format; the frame is
        // opaque, so the bytes mean the same.
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppPBGRA;
        r = frame->SetPixelFormat(&format);
    }
    if (SUCCEEDED(r)) r = frame->WritePixels(UINT(h), lock.stride, lock.size, lock.data);
    if (SUCCEEDED(r)) r = frame->Commit();
    if (SUCCEEDED(r)) r = encoder->Commit();
    frame.Reset();
    encoder.Reset();
    stream.Reset();
    // The encoded bytes, read back from the start of the memory stream.
    STATSTG info{};
    if (SUCCEEDED(r)) r = memory->Stat(&info, STATFLAG_NONAME);
    if (SUCCEEDED(r) && info.cbSize.QuadPart > 0x7FFFFFFF) r = E_OUTOFMEMORY;
    if (SUCCEEDED(r)) r = memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(r)) {
        out.resize(size_t(info.cbSize.QuadPart));
        ULONG got = 0;
        r = memory->Read(out.data(), ULONG(out.size()), &got);
        if (SUCCEEDED(r) && got != out.size()) r = E_FAIL;
    }
    if (FAILED(r)) {
        out.clear();
        failed = "PNG encode";
    }
    return r;
}

}  // namespace zv
