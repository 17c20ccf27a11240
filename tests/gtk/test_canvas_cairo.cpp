// The Cairo + Pango drawing layer on real image surfaces with the shipped fonts.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gtk/canvas_cairo.h"
#include "platform/gtk/image_frame.h"
#include "support/temp_dir.h"
#include "ui/caret_cases.h"
#include "ui/paint_widgets.h"
#include "ui/theme.h"

namespace zv {
namespace {

const Color White{1, 1, 1, 1};
const Color Black{0, 0, 0, 1};
const Color Red{1, 0, 0, 1};

// True when any pixel of the area differs from the colour by more than a little.
bool anyInkIn(ImageFrame& f, int x0, int y0, int x1, int y1, Rgba bg) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba p = f.pixel(x, y);
            if (std::abs(p.r - bg.r) > 24 || std::abs(p.g - bg.g) > 24 || std::abs(p.b - bg.b) > 24) return true;
        }
    return false;
}

// Leftmost and rightmost columns with ink inside a band.
std::pair<int, int> inkColumns(ImageFrame& f, int y0, int y1) {
    int lo = -1, hi = -1;
    for (int x = 0; x < f.width(); ++x)
        if (anyInkIn(f, x, y0, x + 1, y1, {255, 255, 255, 255})) {
            if (lo < 0) lo = x;
            hi = x;
        }
    return {lo, hi};
}

TEST(CairoFonts, InterfaceFamilyResolvesToTheShippedAlias) {
    CairoCanvas c;
    EXPECT_TRUE(fontAliasLoaded()) << fontAliasPath();
    EXPECT_EQ(c.familiesUsed(L"ABC123", 13, false), std::vector<std::string>{"Cantarell"});
    EXPECT_EQ(c.familiesUsed(L"测试文件", 13, false), std::vector<std::string>{"WenQuanYi Micro Hei"});
    EXPECT_EQ(c.familiesUsed(L"测试文件.txt", 13, true),
              (std::vector<std::string>{"WenQuanYi Micro Hei", "Cantarell"}));
}

TEST(CairoFonts, SymbolsOfTheInterfaceHaveGlyphs) {
    CairoCanvas c;
    // Characters beyond U+FFFF are written as UTF-16 pairs, as the core keeps them.
    for (const wchar_t* s : {L"\xD83C\xDF19 深色", L"☀ 浅色", L"⚙ 未启用删除规则", L"① 点击“添加”选择文件  ② 将文件拖拽到窗口中",
                             L"原文件名 ↑", L"预览 ↓", L"a → b（正则）", L"正在重命名…", L"Ctrl+1~5 切换页签 · Ctrl+T"}) {
        EXPECT_EQ(c.missingGlyphs(s, 13, false), 0) << wideToPangoUtf8(s, nullptr);
        EXPECT_EQ(c.missingGlyphs(s, 13.5f, true), 0) << wideToPangoUtf8(s, nullptr);
    }
}

// The edit boxes' caret placement, with the shipped fonts at 13 px.
TEST(CairoCanvasText, CaretHitTestCases) {
    CairoCanvas c;
    for (const CaretCase& k : CaretCases) {
        EXPECT_EQ(c.caretFromPoint(k.text, WidgetTextSize, k.x, 8), k.caret)
            << wideToPangoUtf8(k.text, nullptr) << " x=" << k.x;
    }
}

TEST(CairoCanvasText, CaretCountsUtf16UnitsAndNeverSplitsAPair) {
    CairoCanvas c;
    // U+1F319 is two UTF-16 units; after it the caret is at 2, never 1.
    const std::wstring moon = L"\xD83C\xDF19x";
    float w = 0, h = 0;
    c.measureText(moon, 13, w, h);
    for (float x = 0; x <= w + 5; x += 0.5f) {
        int pos = c.caretFromPoint(moon, 13, x, 8);
        EXPECT_TRUE(pos == 0 || pos == 2 || pos == 3) << "x=" << x << " pos=" << pos;
    }
    EXPECT_EQ(c.caretFromPoint(moon, 13, w + 5, 8), 3);
    // Left of the text and far past it.
    EXPECT_EQ(c.caretFromPoint(L"测试", 13, -20, 8), 0);
    EXPECT_EQ(c.caretFromPoint(L"测试", 13, 500, 8), 2);
}

TEST(CairoCanvasText, WholeCodePointsInOneUnitAreAlsoDrawn) {
    // A wide literal written with the character itself holds one 32-bit unit here.
    CairoCanvas c;
    EXPECT_EQ(c.missingGlyphs(std::wstring(1, wchar_t(0x1F319)), 13, false), 0);
    EXPECT_EQ(wideToPangoUtf8(std::wstring(1, wchar_t(0x110000)), nullptr), "\xEF\xBF\xBD");
}

TEST(CairoCanvasText, LoneSurrogatesFromFileNamesAreDrawableAndMeasurable) {
    // An undecodable file-name byte arrives as a lone low surrogate.
    std::vector<int> map;
    std::string utf8 = wideToPangoUtf8(std::wstring(L"a") + wchar_t(0xDCFF) + L"b", &map);
    EXPECT_EQ(utf8, "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(map, (std::vector<int>{0, 1, 1, 1, 2, 3}));
    CairoCanvas c;
    float w = 0, h = 0;
    c.measureText(std::wstring(L"a") + wchar_t(0xDCFF) + L"b", 13, w, h);
    EXPECT_GT(w, 10);
    EXPECT_EQ(c.caretFromPoint(std::wstring(L"a") + wchar_t(0xDCFF) + L"b", 13, 200, 8), 3);
}

TEST(CairoCanvasText, MeasureEmptyAndTrailingSpaces) {
    CairoCanvas c;
    float w = -1, h = -1;
    c.measureText(L"", 13, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_FLOAT_EQ(h, 18.2f);
    float w1, h1, w2, h2;
    c.measureText(L"abc", 13, w1, h1);
    c.measureText(L"abc  ", 13, w2, h2);
    EXPECT_GT(w1, 10);
    EXPECT_GT(w2, w1 + 4);
    EXPECT_GT(h1, 13);
    EXPECT_LT(h1, 26);
}

TEST(CairoCanvasText, FontsAreCachedPerSizeAndWeight) {
    CairoCanvas c;
    const PangoFontDescription* a = c.fontFor(13, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(c.fontFor(13, false), a);
    EXPECT_EQ(c.fontFor(13.05f, false), a);
    EXPECT_NE(c.fontFor(13, true), a);
    EXPECT_NE(c.fontFor(13.5f, false), a);
    EXPECT_EQ(c.fontFor(0, false), nullptr);
}

TEST(CairoCanvasText, TextIsClippedToItsBoxNotWrapped) {
    ImageFrame f(300, 60);
    f.clear(White);
    const std::wstring longText = L"一个很长很长的文件名_with_latin_text_too.txt";
    f.canvas().drawText(longText, {10, 10, 110, 40}, Black, 13, false, AlignLeading, ParaCenter);
    EXPECT_TRUE(anyInkIn(f, 10, 10, 110, 40, {255, 255, 255, 255}));
    EXPECT_FALSE(anyInkIn(f, 110, 0, 300, 60, {255, 255, 255, 255}));  // cut at the edge
    EXPECT_FALSE(anyInkIn(f, 0, 40, 300, 60, {255, 255, 255, 255}));   // and on one line
}

TEST(CairoCanvasText, Alignments) {
    struct Case {
        TextAlign align;
        int minLeft, maxLeft;
    };
    const Case cases[] = {{AlignLeading, 20, 24}, {AlignCenter, 120, 160}, {AlignTrailing, 230, 280}};
    for (const Case& k : cases) {
        ImageFrame f(300, 40);
        f.clear(White);
        f.canvas().drawText(L"ABC", {20, 0, 280, 40}, Black, 13, false, k.align, ParaCenter);
        auto [lo, hi] = inkColumns(f, 0, 40);
        EXPECT_GE(lo, k.minLeft) << k.align;
        EXPECT_LE(lo, k.maxLeft) << k.align;
        EXPECT_LE(hi, 280);
        if (k.align == AlignTrailing) {
            EXPECT_GE(hi, 274);
        }
        if (k.align == AlignCenter) {
            EXPECT_NEAR((lo + hi) / 2.0, 150, 3);
        }
    }
    // Vertical: near puts ink in the top half, far in the bottom half.
    ImageFrame f(100, 100);
    f.clear(White);
    f.canvas().drawText(L"ABC", {0, 0, 100, 100}, Black, 13, false, AlignLeading, ParaNear);
    EXPECT_TRUE(anyInkIn(f, 0, 0, 100, 25, {255, 255, 255, 255}));
    EXPECT_FALSE(anyInkIn(f, 0, 50, 100, 100, {255, 255, 255, 255}));
    f.clear(White);
    f.canvas().drawText(L"ABC", {0, 0, 100, 100}, Black, 13, false, AlignLeading, ParaFar);
    EXPECT_FALSE(anyInkIn(f, 0, 0, 100, 50, {255, 255, 255, 255}));
    EXPECT_TRUE(anyInkIn(f, 0, 75, 100, 100, {255, 255, 255, 255}));
}

TEST(CairoCanvasShapes, FillsStrokesAndClips) {
    ImageFrame f(100, 100);
    f.clear(White);
    CairoCanvas& c = f.canvas();
    c.fillRoundRect({10, 10, 50, 50}, Red, 6);
    EXPECT_EQ(f.pixel(30, 30).r, 255);
    EXPECT_EQ(f.pixel(30, 30).g, 0);
    EXPECT_EQ(f.pixel(10, 10).g, 255);  // the rounded corner stays background
    EXPECT_EQ(f.pixel(55, 55).g, 255);   // right/bottom edge outside
    c.pushClip({0, 0, 70, 70});
    c.fillRoundRect({60, 60, 90, 90}, Black, 0);
    c.popClip();
    EXPECT_EQ(f.pixel(65, 65).r, 0);
    EXPECT_EQ(f.pixel(75, 75).r, 255);
    // Stroke 1 on a half-pixel line covers exactly one row.
    c.drawLine(0, 80.5f, 100, 80.5f, Black, 1);
    EXPECT_EQ(f.pixel(5, 80).r, 0);
    EXPECT_EQ(f.pixel(5, 79).r, 255);
    EXPECT_EQ(f.pixel(5, 81).r, 255);
    c.fillEllipse(85, 20, 8, 8, Black);
    EXPECT_EQ(f.pixel(85, 20).r, 0);
    EXPECT_EQ(f.pixel(85, 29).r, 255);
}

TEST(CairoCanvasShapes, DegenerateInputDrawsNothingAndLeavesTheCanvasUsable) {
    ImageFrame f(40, 40);
    f.clear(White);
    CairoCanvas& c = f.canvas();
    c.drawEllipse(10, 10, 0, 5, Black, 1);
    c.fillEllipse(10, 10, 5, 0, Black);
    c.fillRoundRect({0, 0, std::nanf(""), 10}, Black, 2);
    c.popClip();  // unmatched: ignored
    EXPECT_EQ(cairo_status(c.currentTarget()), CAIRO_STATUS_SUCCESS);
    c.fillRoundRect({0, 0, 40, 40}, Red, 0);
    EXPECT_EQ(f.pixel(20, 20).g, 0);
    EXPECT_EQ(f.pixel(20, 20).r, 255);
}

TEST(CairoCanvasShapes, NothingIsDrawnWithoutATarget) {
    CairoCanvas c;
    c.fillRoundRect({0, 0, 10, 10}, Red, 0);
    c.drawText(L"x", {0, 0, 10, 10}, Red, 13, false, AlignLeading, ParaNear);
    float w, h;
    c.measureText(L"x", 13, w, h);  // measuring still works
    EXPECT_GT(w, 0);
}

TEST(CairoCanvasBitmaps, PremultipliedBgraIsDrawnScaled) {
    // 2 × 1: opaque blue, half-transparent red (premultiplied).
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 128, 128};
    ImageFrame f(40, 20);
    f.clear(White);
    auto bmp = f.canvas().createBitmap(2, 1, px);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width(), 2);
    EXPECT_EQ(bmp->height(), 1);
    f.canvas().drawBitmap(*bmp, {0, 0, 40, 20});
    Rgba left = f.pixel(3, 10), right = f.pixel(36, 10);
    EXPECT_EQ(left.b, 255);
    EXPECT_LE(left.r, 2);
    EXPECT_EQ(right.r, 255);
    EXPECT_NEAR(right.g, 127, 3);  // half red over white
    EXPECT_EQ(f.canvas().createBitmap(0, 5, px), nullptr);
    EXPECT_EQ(f.canvas().createBitmap(2, 1, nullptr), nullptr);
}

TEST(ImageFrameFile, PngRoundTripAndMissingFolder) {
    test::TempDir dir;
    ImageFrame f(7, 5);
    f.clear(Color{0.2f, 0.4f, 0.6f, 1});
    ASSERT_EQ(f.writePng(dir.at("a.png")), 0);
    cairo_surface_t* s = cairo_image_surface_create_from_png(dir.at("a.png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 7);
    EXPECT_EQ(cairo_image_surface_get_height(s), 5);
    const uint32_t v = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    EXPECT_EQ(v, 0xFF336699u);
    cairo_surface_destroy(s);
    EXPECT_EQ(f.writePng(dir.at("no/such/folder/a.png")), ENOENT);
    ImageFrame empty(0, 0);
    EXPECT_EQ(empty.width(), 1);
    EXPECT_EQ(empty.height(), 1);
}

}  // namespace
}  // namespace zv
