#include "platform/gtk/images.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gtk/resources.h"
#include "ui/images/svg_prepass.h"

namespace zv {

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<MemoryReader*>(closure);
    if (length > r->size - r->pos) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// Copies a premultiplied ARGB32 surface (premultiplied BGRA bytes in memory
// on this little-endian machine) into a canvas bitmap.
std::unique_ptr<Bitmap> toBitmap(Canvas& canvas, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || w <= 0 || h <= 0) return nullptr;
    std::vector<uint8_t> packed(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) std::memcpy(&packed[size_t(y) * size_t(w) * 4], data + size_t(y) * size_t(stride), size_t(w) * 4);
    return canvas.createBitmap(w, h, packed.data());
}

}  // namespace

std::unique_ptr<Bitmap> pngToBitmap(Canvas& canvas, const uint8_t* bytes, size_t length, int size) {
    if (!bytes || length == 0 || size <= 0) return nullptr;
    MemoryReader reader{bytes, length};
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(readChunk, &reader);
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    std::unique_ptr<Bitmap> result;
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    if (w > 0 && h > 0 && cairo_surface_status(scaled) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(scaled);
        cairo_scale(cr, double(size) / w, double(size) / h);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        if (drawn) result = toBitmap(canvas, scaled);
    }
    cairo_surface_destroy(scaled);
    cairo_surface_destroy(png);
    return result;
}

std::unique_ptr<Bitmap> loadIconBitmap(Canvas& canvas, int size) {
    if (size <= 0) return nullptr;
    // The smallest image at least as large as asked for (the largest when
    // none is), so the picture is only ever scaled down.
    static constexpr struct {
        int id, pixels;
    } images[] = {{IconImage16, 16}, {IconImage32, 32}, {IconImage48, 48}, {IconImage256, 256}};
    int chosen = IconImage256;
    for (const auto& image : images) {
        if (image.pixels >= size) {
            chosen = image.id;
            break;
        }
    }
    const ResourceBytes png = findResource(chosen);
    return pngToBitmap(canvas, png.data, png.size, size);
}

WindowPictures loadWindowPictures(Canvas& canvas) {
    constexpr int IconPictureSize = 48;
    constexpr int CodePictureSize = 256;
    WindowPictures pictures;
    pictures.icon = loadIconBitmap(canvas, IconPictureSize);
    pictures.about1 = loadSvgBitmap(canvas, CodePicture1, CodePictureSize);
    pictures.about2 = loadSvgBitmap(canvas, CodePicture2, CodePictureSize);
    return pictures;
}

std::unique_ptr<Bitmap> loadSvgBitmap(Canvas& canvas, int resourceId, int size) {
    const ResourceBytes svg = findResource(resourceId);
    if (!svg.data || svg.size == 0) return nullptr;
    return svgToBitmap(canvas, svg.data, svg.size, size);
}

std::unique_ptr<Bitmap> svgToBitmap(Canvas& canvas, const uint8_t* bytes, size_t length, int size) {
    if (!bytes || length == 0 || size <= 0) return nullptr;
    const std::string text = flattenNestedSvg(reinterpret_cast<const char*>(bytes), length);
    if (text.empty()) return nullptr;

    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return nullptr;
    }
    rsvg_handle_set_dpi(handle, 96.0);

    // The declared size in pixels, else the view box's.
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength width{}, height{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            h = viewBox.height;
        }
    }
    std::unique_ptr<Bitmap> result;
    if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
        const float scale = float(size) / float(std::max(w, h));
        const long pw = std::lround(float(w) * scale), ph = std::lround(float(h) * scale);
        if (pw >= 1 && ph >= 1 && pw <= 32767 && ph <= 32767) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(pw), int(ph));
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                cairo_t* cr = cairo_create(surface);
                cairo_scale(cr, scale, scale);
                const RsvgRectangle viewport{0, 0, w, h};
                const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) &&
                                   cairo_status(cr) == CAIRO_STATUS_SUCCESS;
                cairo_destroy(cr);
                if (drawn) result = toBitmap(canvas, surface);
            }
            cairo_surface_destroy(surface);
        }
    }
    if (error) g_error_free(error);
    g_object_unref(handle);
    return result;
}

}  // namespace zv
