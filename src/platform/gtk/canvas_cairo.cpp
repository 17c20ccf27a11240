/*
 * Draws shapes, pictures and single lines of text with cairo, and measures text and finds caret
 * positions with Pango. Text calls meet in makeLayout, which takes a cached font from fontFor and
 * UTF-8 from wideToPangoUtf8, so drawing, measuring and hit testing work from the same kind of
 * layout. The canvases share one font map, built on first use. Drawing does nothing without a
 * target and checks its coordinates before cairo sees them. Clips form a stack on the target,
 * counted in clipDepth, and each pushClip needs its popClip.
 */
#include "platform/gtk/canvas_cairo.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/text.h"
#include "platform/gtk/resources.h"

#ifndef TOLVANE_FONT_CONF
#define TOLVANE_FONT_CONF ""
#endif

namespace zv {

namespace {

// The interface's one family; the alias file says what it is here.
constexpr const char* InterfaceFamily = "Segoe UI";
constexpr float FormatSizeTolerance = 0.1f;
constexpr int LayoutMaxWidth = 4096;

// aliasLoaded says whether our alias went into the configuration, from the file or the built-in
// copy. The map holds one reference for as long as the process runs.
struct FontSystem {
    PangoFontMap* map = nullptr;
    bool aliasLoaded = false;
};

FontSystem makeFontSystem() {
    FontSystem fs;
    // The system's own configuration first (font folders, fallbacks), then
    // our alias on top of it. Loaded by absolute path: fontconfig resolves a
    // relative one against its own folder, not ours.
    FcConfig* config = FcInitLoadConfig();
    if (config) {
        const char* path = TOLVANE_FONT_CONF;
        // The tests run left to right, so fontconfig is asked only for an absolute, readable path;
        // a missing file leads to the built-in copy without a complaint from fontconfig.
        fs.aliasLoaded = path[0] == '/' && access(path, R_OK) == 0 &&
                         FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path), FcTrue);
        if (!fs.aliasLoaded) {
            // The source tree is gone (the program was moved): the copy built in.
            const ResourceBytes conf = findResource(FontAliasFile);
            // FcConfigParseAndLoadFromMemory takes no length, so the copy supplies the terminating
            // NUL it reads up to.
            const std::string text(reinterpret_cast<const char*>(conf.data), conf.size);
            fs.aliasLoaded = conf.data &&
                             FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue);
        }
        // FcInitLoadConfig reads the rules but does not scan for fonts; that happens here, once
        // the alias is in.
        FcConfigBuildFonts(config);
    }
    // The FreeType kind is asked for by name because a fontconfig-based map is needed to take our
    // configuration. Null when cairo was built without it.
    fs.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (fs.map && config && PANGO_IS_FC_FONT_MAP(fs.map)) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fs.map), config);
    } else if (!fs.map) {
        fs.map = pango_cairo_font_map_get_default();
        // The default map belongs to Pango, so a reference of our own is taken. It never receives
        // our configuration, hence aliasLoaded goes back to false.
        if (fs.map) g_object_ref(fs.map);
        fs.aliasLoaded = false;
    }
    if (config) FcConfigDestroy(config);  // the font map keeps its own reference
    if (fs.map) pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fs.map), 96.0);
    return fs;
}

// Lives for the whole process, like the text formats it stands for.
FontSystem& fontSystem() {
    // Built by the first caller; the language makes other threads wait until it is ready.
    static FontSystem fs = makeFontSystem();
    return fs;
}

// A cairo context that runs into an error keeps it and ignores later drawing, so NaN and
// infinities have to be stopped before they reach it.
bool finite(float v) { return std::isfinite(v); }
bool finiteBox(const BoxF& b) { return finite(b.left) && finite(b.top) && finite(b.right) && finite(b.bottom); }

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// A rectangle with quarter-circle corners; the radius shrinks to fit, as the
// rounded rectangles of the other platform do.
void roundRectPath(cairo_t* cr, const BoxF& b, float radius) {
    const double x = b.left, y = b.top;
    const double w = double(b.right) - b.left, h = double(b.bottom) - b.top;
    double r = std::max(0.0, double(radius));
    // The radius is held to half the shorter side, or opposite corners would overlap: a 100 by 20
    // box asked for radius 16 gets min(16, 50, 10) = 10.
    r = std::min({r, std::fabs(w) / 2, std::fabs(h) / 2});
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // A new sub-path keeps cairo from joining an earlier point to the first arc. The arcs run
    // clockwise from the top right corner; cairo adds the straight sides between them, and closing
    // the path draws the top edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Length in bytes of the UTF-8 sequence that starts with byte c.
int utf8SequenceLength(unsigned char c) {
    // The byte must be the first of its sequence: 0xE4 gives 3, but a continuation byte would fall
    // through to 2.
    if (c < 0x80) return 1;
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    return 2;
}

}  // namespace

// Asking builds the font system if nothing has done so yet.
bool fontAliasLoaded() { return fontSystem().aliasLoaded; }

// The configured path, whether or not the alias was really loaded from there.
std::string fontAliasPath() { return TOLVANE_FONT_CONF; }

// byteToUnit, if given, receives for each byte of the result the index in `text` it came from,
// plus one last entry for the end. "a" followed by U+4E2D makes 1 + 3 bytes and the map 0, 1, 1,
// 1, 2.
std::string wideToPangoUtf8(const std::wstring& text, std::vector<int>* byteToUnit) {
    std::string out;
    out.reserve(text.size() * 3);
    if (byteToUnit) {
        byteToUnit->clear();
        byteToUnit->reserve(text.size() * 3 + 1);
    }
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const uint32_t u = uint32_t(text[i]);
        size_t used = 1;
        uint32_t cp = u;
        if (u > 0x10FFFF) {
            cp = 0xFFFD;  // not a character at all
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            uint32_t lo = uint32_t(text[i + 1]) & 0xFFFF;
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // A surrogate pair becomes one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
                cp = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                used = 2;
            } else {
                // `used` stays 1, so the unit after the broken pair is read again on its own.
                cp = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate (an undecodable file-name byte) shows as the replacement sign
        }
        const size_t before = out.size();
        appendUtf8(out, cp);
        if (byteToUnit) byteToUnit->insert(byteToUnit->end(), out.size() - before, int(i));
        i += used;
    }
    // The end needs an entry too, for a caret behind the last character.
    if (byteToUnit) byteToUnit->push_back(int(n));
    return out;
}

// ---- bitmaps ----

CairoBitmap::CairoBitmap(cairo_surface_t* surface) : image(surface) {}

// The bitmap owns the surface reference given to its constructor and gives it up here.
CairoBitmap::~CairoBitmap() {
    if (image) cairo_surface_destroy(image);
}

int CairoBitmap::width() const { return image ? cairo_image_surface_get_width(image) : 0; }

int CairoBitmap::height() const { return image ? cairo_image_surface_get_height(image) : 0; }

// ---- canvas ----

CairoCanvas::CairoCanvas() {
    FontSystem& fs = fontSystem();
    // Without a font map no Pango context is made; makeLayout checks for that, so shapes still
    // draw while text yields nothing.
    if (!fs.map) return;
    context = pango_font_map_create_context(fs.map);
    if (!context) return;
    pango_cairo_context_set_resolution(context, 96.0);
    // Han characters share code points across languages; the language steers font choice towards
    // the Simplified Chinese forms.
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    // Fractional glyph positions, no hinted metrics: widths do not snap to
    // whole pixels, so measuring, drawing and hit testing agree.
    pango_context_set_round_glyph_positions(context, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    // The context has taken a copy, so ours can go at once.
    cairo_font_options_destroy(options);
}

// Clips left open are undone so that the target's saved states balance. The loop tests target
// because popClip does nothing without one, and clipDepth would never fall.
CairoCanvas::~CairoCanvas() {
    while (clipDepth > 0 && target) popClip();
    for (CachedFont& f : fonts) pango_font_description_free(f.desc);
    if (context) g_object_unref(context);
}

// The description stays owned by the cache and lives until the canvas goes; callers must not free
// it. Null for a size that is not finite or not above zero.
const PangoFontDescription* CairoCanvas::fontFor(float size, bool bold) {
    if (!finite(size) || size <= 0) return nullptr;
    for (const CachedFont& f : fonts) {
        if (std::fabs(f.size - size) < FormatSizeTolerance && f.bold == bold) return f.desc;
    }
    PangoFontDescription* desc = pango_font_description_new();
    if (!desc) return nullptr;
    pango_font_description_set_family(desc, InterfaceFamily);
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_SEMIBOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(desc, PANGO_STRETCH_NORMAL);
    // An absolute size is in device units, not points, so the 96 dpi resolution does not scale it:
    // 12 becomes 12 * 1024 Pango units.
    pango_font_description_set_absolute_size(desc, double(size) * PANGO_SCALE);
    fonts.push_back({size, bold, desc});
    return desc;
}

// The caller must unref the layout. Null for empty text, an unusable size or a missing context, so
// every caller tests for it.
PangoLayout* CairoCanvas::makeLayout(const std::wstring& text, float size, bool bold, std::vector<int>* byteToUnit) {
    if (!context || text.empty()) return nullptr;
    const PangoFontDescription* desc = fontFor(size, bold);
    if (!desc) return nullptr;
    PangoLayout* layout = pango_layout_new(context);
    if (!layout) return nullptr;
    const std::string utf8 = wideToPangoUtf8(text, byteToUnit);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, -1);  // one line, never wrapped
    // Line breaks inside the text do not start a new line, which keeps the layout to the single
    // line the callers count on.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    return layout;
}

void CairoCanvas::fillRoundRect(const BoxF& box, Color color, float radius) {
    if (!target || !finiteBox(box) || !finite(radius)) return;
    cairo_save(target);
    // The path is not part of what cairo_save keeps, so leftovers would be filled along with this
    // shape.
    cairo_new_path(target);
    roundRectPath(target, box, radius);
    setColor(target, color);
    cairo_fill(target);
    cairo_restore(target);
}

void CairoCanvas::strokeRoundRect(const BoxF& box, Color color, float radius, float strokeWidth) {
    if (!target || !finiteBox(box) || !finite(radius) || !finite(strokeWidth) || strokeWidth <= 0) return;
    cairo_save(target);
    cairo_new_path(target);
    roundRectPath(target, box, radius);
    setColor(target, color);
    cairo_set_line_width(target, strokeWidth);
    // The stroke is centred on the box's edge: a width of 2 reaches 1 outside the box and 1
    // inside.
    cairo_stroke(target);
    cairo_restore(target);
}

void CairoCanvas::drawLine(float x0, float y0, float x1, float y1, Color color, float strokeWidth) {
    if (!target || !finite(x0) || !finite(y0) || !finite(x1) || !finite(y1) || !finite(strokeWidth) ||
        strokeWidth <= 0)
        return;
    cairo_save(target);
    cairo_new_path(target);
    cairo_move_to(target, x0, y0);
    cairo_line_to(target, x1, y1);
    setColor(target, color);
    cairo_set_line_width(target, strokeWidth);
    // Butt caps end the line exactly at its two points, with nothing added for the stroke width.
    cairo_set_line_cap(target, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(target);
    cairo_restore(target);
}

void CairoCanvas::drawRect(const BoxF& box, Color color, float strokeWidth) {
    strokeRoundRect(box, color, 0, strokeWidth);
}

void CairoCanvas::drawEllipse(float cx, float cy, float rx, float ry, Color color, float strokeWidth) {
    // A zero radius would make a singular matrix, which breaks the whole context.
    if (!target || !finite(cx) || !finite(cy) || !finite(rx) || !finite(ry) || rx <= 0 || ry <= 0 ||
        !finite(strokeWidth) || strokeWidth <= 0)
        return;
    cairo_save(target);
    cairo_new_path(target);
    cairo_translate(target, cx, cy);
    cairo_scale(target, rx, ry);
    cairo_arc(target, 0, 0, 1, 0, 2 * M_PI);
    // The scale must be gone before the stroke, or it would stretch the pen: with rx 20 and ry 10,
    // a width of 2 would come out 40 across and 20 down. The path survives the restore with its
    // shape unchanged.
    cairo_restore(target);
    cairo_save(target);
    setColor(target, color);
    cairo_set_line_width(target, strokeWidth);
    cairo_stroke(target);
    cairo_restore(target);
}

void CairoCanvas::fillEllipse(float cx, float cy, float rx, float ry, Color color) {
    if (!target || !finite(cx) || !finite(cy) || !finite(rx) || !finite(ry) || rx <= 0 || ry <= 0) return;
    cairo_save(target);
    cairo_new_path(target);
    cairo_translate(target, cx, cy);
    // Here the scale may stay until the end, since a fill has no pen to distort.
    cairo_scale(target, rx, ry);
    cairo_arc(target, 0, 0, 1, 0, 2 * M_PI);
    setColor(target, color);
    cairo_fill(target);
    cairo_restore(target);
}

void CairoCanvas::drawBitmap(const Bitmap& bitmap, const BoxF& box) {
    // A bitmap of another kind gives null here and is not drawn.
    const auto* cb = dynamic_cast<const CairoBitmap*>(&bitmap);
    if (!target || !cb || !cb->surface() || !finiteBox(box)) return;
    const int iw = cb->width(), ih = cb->height();
    const double bw = double(box.right) - box.left, bh = double(box.bottom) - box.top;
    if (iw <= 0 || ih <= 0 || bw <= 0 || bh <= 0) return;
    cairo_save(target);
    cairo_new_path(target);
    cairo_translate(target, box.left, box.top);
    // From here on one unit is one picture pixel: a 32 pixel wide picture in a 16 wide box is
    // scaled by 0.5. The source is set afterwards because cairo fixes a pattern to the matrix in
    // force at that moment.
    cairo_scale(target, bw / iw, bh / ih);
    cairo_set_source_surface(target, cb->surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(target);
    // Padding keeps the picture's edges sharp instead of fading them into
    // transparent black when it is scaled.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_rectangle(target, 0, 0, iw, ih);
    cairo_fill(target);
    cairo_restore(target);
}

void CairoCanvas::pushClip(const BoxF& box) {
    if (!target) return;
    // The state is saved even for an unusable box, so the caller's popClip always has its match.
    // Nested clips intersect.
    cairo_save(target);
    ++clipDepth;
    cairo_new_path(target);
    if (finiteBox(box)) {
        cairo_rectangle(target, box.left, box.top, double(box.right) - box.left, double(box.bottom) - box.top);
    }
    cairo_clip(target);  // an unusable box clips everything away
}

void CairoCanvas::popClip() {
    // A surplus call is ignored; restoring a state that was never saved would put the cairo
    // context into error.
    if (!target || clipDepth <= 0) return;
    --clipDepth;
    cairo_restore(target);
}

void CairoCanvas::drawText(const std::wstring& text, const BoxF& box, Color color, float size, bool bold,
                           TextAlign textAlign, ParaAlign paraAlign) {
    if (text.empty() || !target || !finiteBox(box)) return;
    PangoLayout* layout = makeLayout(text, size, bold, nullptr);
    if (!layout) return;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double w = double(logical.width) / PANGO_SCALE, h = double(logical.height) / PANGO_SCALE;
    const double bw = double(box.right) - box.left, bh = double(box.bottom) - box.top;
    double x = box.left, y = box.top;
    // In a box 100 wide, text 60 wide moves right by 40 when trailing and by 20 when centred.
    // Centred text 120 wide starts 10 left of the box and is cut at both ends by the clip below.
    if (textAlign == AlignTrailing) x += bw - w;
    else if (textAlign == AlignCenter) x += (bw - w) / 2;
    if (paraAlign == ParaFar) y += bh - h;
    else if (paraAlign == ParaCenter) y += (bh - h) / 2;

    cairo_save(target);
    cairo_new_path(target);
    cairo_rectangle(target, box.left, box.top, bw, bh);
    cairo_clip(target);
    setColor(target, color);
    // Taking off the logical origin puts the text's logical rectangle, not the layout's origin, at
    // x, y. This has to follow cairo_clip, which clears the current point.
    cairo_move_to(target, x - double(logical.x) / PANGO_SCALE, y - double(logical.y) / PANGO_SCALE);
    pango_cairo_show_layout(target, layout);
    cairo_restore(target);
    g_object_unref(layout);
}

// Measures in normal weight only. Both results are 0 when no layout can be made.
void CairoCanvas::measureText(const std::wstring& text, float size, float& width, float& height) {
    width = 0;
    height = 0;
    if (text.empty()) {
        // Empty text still gets a line height: size 10 gives 14.
        height = size * 1.4f;
        return;
    }
    PangoLayout* layout = makeLayout(text, size, false, nullptr);
    if (!layout) return;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The logical extents of an unwrapped line include trailing spaces, which
    // caret placement after a typed space relies on.
    width = float(logical.width) / PANGO_SCALE;
    height = float(logical.height) / PANGO_SCALE;
    g_object_unref(layout);
}

// Returns an index into `text` from 0 to its length; the point is relative to the top left of the
// layout.
int CairoCanvas::caretFromPoint(const std::wstring& text, float size, float x, float y) {
    if (text.empty()) return 0;
    std::vector<int> byteToUnit;
    PangoLayout* layout = makeLayout(text, size, false, &byteToUnit);
    if (!layout) return 0;
    // A copy, because the layout and its own text are released before the bytes are walked.
    const std::string utf8 = pango_layout_get_text(layout);
    // The limit keeps the product within int: 1.0e6 * 1024 is about 1.02e9.
    const double px = finite(x) ? std::clamp(double(x), -1.0e6, 1.0e6) : 0.0;
    const double py = finite(y) ? std::clamp(double(y), -1.0e6, 1.0e6) : 0.0;
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout, int(std::lround(px * PANGO_SCALE)), int(std::lround(py * PANGO_SCALE)), &index,
                             &trailing);
    g_object_unref(layout);
    // Pango answers with a byte offset and a count of characters past it.
    int byte = std::clamp(index, 0, int(utf8.size()));
    // `trailing` is above 0 when the point lies in the far half of a character. In "a" and U+4E2D,
    // that half of the second gives byte 1 and trailing 1; the step of 3 leads to byte 4, which
    // maps to unit 2, the end.
    for (int i = 0; i < trailing && byte < int(utf8.size()); ++i) {
        byte = std::min(int(utf8.size()), byte + utf8SequenceLength(static_cast<unsigned char>(utf8[size_t(byte)])));
    }
    if (byte >= int(byteToUnit.size())) return int(text.size());
    return std::clamp(byteToUnit[size_t(byte)], 0, int(text.size()));
}

// The pixels must be rows of exactly width * 4 bytes with no padding; they are copied, so the
// caller keeps its buffer.
std::unique_ptr<Bitmap> CairoCanvas::createBitmap(int width, int height, const uint8_t* premultipliedBgra) {
    if (width <= 0 || height <= 0 || !premultipliedBgra) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure cairo returns an error surface rather than null, so the status is what tells, and
    // even that surface is destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t row = size_t(width) * 4;
    // Copied row by row because cairo's stride may be larger than the packed row. Flushing before
    // and marking dirty after is what cairo requires around direct pixel access.
    for (int y = 0; y < height; ++y) std::memcpy(data + size_t(y) * size_t(stride), premultipliedBgra + size_t(y) * row, row);
    cairo_surface_mark_dirty(surface);
    return std::make_unique<CairoBitmap>(surface);
}

// 0 also comes back when no layout could be made, so it does not prove that the text can be shown.
int CairoCanvas::missingGlyphs(const std::wstring& text, float size, bool bold) {
    PangoLayout* layout = makeLayout(text, size, bold, nullptr);
    if (!layout) return 0;
    const int n = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    return n;
}

// Lists each family once, in the order its first run appears on the line.
std::vector<std::string> CairoCanvas::familiesUsed(const std::wstring& text, float size, bool bold) {
    std::vector<std::string> families;
    PangoLayout* layout = makeLayout(text, size, bold, nullptr);
    if (!layout) return families;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    for (GSList* run = line ? line->runs : nullptr; run; run = run->next) {
        auto* glyphItem = static_cast<PangoGlyphItem*>(run->data);
        if (!glyphItem || !glyphItem->item || !glyphItem->item->analysis.font) continue;
        PangoFontDescription* d = pango_font_describe(glyphItem->item->analysis.font);
        const char* family = d ? pango_font_description_get_family(d) : nullptr;
        // The name belongs to the description freed below, so it is stored as a string of its own
        // first.
        if (family && std::find(families.begin(), families.end(), family) == families.end()) families.push_back(family);
        if (d) pango_font_description_free(d);
    }
    g_object_unref(layout);
    return families;
}

}  // namespace zv
