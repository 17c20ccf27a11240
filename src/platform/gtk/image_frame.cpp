#include "platform/gtk/image_frame.h"

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace zv {

namespace {

struct PngSink {
    int fd = -1;
    int error = 0;
};

cairo_status_t appendChunk(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PngSink*>(closure);
    while (length > 0) {
        const ssize_t n = ::write(sink->fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            sink->error = errno;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += n;
        length -= unsigned(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

ImageFrame::ImageFrame(int width, int height) : w(std::max(width, 1)), h(std::max(height, 1)) {
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return;
    cr = cairo_create(image);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
    drawer.setTarget(cr);
    good = true;
}

ImageFrame::~ImageFrame() {
    drawer.setTarget(nullptr);
    if (cr) cairo_destroy(cr);
    if (image) cairo_surface_destroy(image);
}

void ImageFrame::clear(Color color) {
    if (!good) return;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_restore(cr);
}

Rgba ImageFrame::pixel(int x, int y) {
    if (!good || x < 0 || y < 0 || x >= w || y >= h) return {};
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const uint32_t v = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
    const uint8_t a = uint8_t(v >> 24);
    auto unpremultiply = [a](uint32_t c) { return a == 0 ? uint8_t(0) : uint8_t(std::min(255u, (c * 255 + a / 2) / a)); };
    return {unpremultiply((v >> 16) & 0xFF), unpremultiply((v >> 8) & 0xFF), unpremultiply(v & 0xFF), a};
}

int ImageFrame::encodePng(std::string& out) {
    out.clear();
    if (!good) return EIO;
    cairo_surface_flush(image);
    if (cairo_surface_write_to_png_stream(image, appendChunk, &out) != CAIRO_STATUS_SUCCESS) {
        out.clear();
        return EIO;
    }
    return 0;
}

int ImageFrame::writePng(const std::string& path) {
    if (!good) return EIO;
    cairo_surface_flush(image);
    PngSink sink;
    sink.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (sink.fd < 0) return errno ? errno : EIO;
    const cairo_status_t st = cairo_surface_write_to_png_stream(image, writeChunk, &sink);
    int result = 0;
    if (st != CAIRO_STATUS_SUCCESS) result = sink.error ? sink.error : EIO;
    if (::close(sink.fd) != 0 && result == 0) result = errno ? errno : EIO;
    return result;
}

}  // namespace zv
