// The Direct2D canvas drawn into off-screen frames and read back pixel by pixel.
#include <gtest/gtest.h>

#include <dwrite.h>

#include <vector>

#include "platform/win32/canvas_d2d.h"
#include "platform/win32/image_frame.h"
#include "ui/caret_cases.h"
#include "ui/paint_widgets.h"
#include "win32_fixture.h"

namespace zv {
namespace {

struct Com {
    Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Com() { CoUninitialize(); }
};

struct Frame {
    Com com;
    D2DCanvas canvas;
    std::unique_ptr<ImageFrame> image;

    Frame(int w, int h, Color background = {1, 1, 1, 1}) {
        EXPECT_TRUE(SUCCEEDED(canvas.createFactories()));
        image = std::make_unique<ImageFrame>(canvas, w, h);
        EXPECT_TRUE(image->ok()) << (image->failedStage() ? image->failedStage() : "");
        canvas.useTarget(image->target());
        canvas.clear(background);
        canvas.beginDraw();
    }
    void done() { EXPECT_TRUE(SUCCEEDED(canvas.endDraw())); }
    Rgba at(int x, int y) { return image->pixel(x, y); }
};

constexpr Color Red{1, 0, 0, 1};
constexpr Color Blue{0, 0, 1, 1};

TEST(D2DCanvas, FillsAndClipsWhereAsked) {
    Frame f(100, 60);
    f.canvas.fillRoundRect({10, 10, 50, 40}, Red, 0);
    f.canvas.pushClip({60, 0, 80, 60});
    f.canvas.fillRoundRect({50, 10, 100, 40}, Blue, 0);  // only 60..80 shows
    f.canvas.popClip();
    f.done();
    const struct {
        int x, y;
        uint8_t r, g, b;
    } cases[] = {
        {30, 25, 255, 0, 0},    // inside the red box
        {5, 5, 255, 255, 255},  // the white background
        {55, 25, 255, 255, 255},  // blue clipped away left of the clip
        {70, 25, 0, 0, 255},    // blue inside the clip
        {90, 25, 255, 255, 255},  // and clipped away on the right
    };
    for (const auto& c : cases) {
        const Rgba p = f.at(c.x, c.y);
        EXPECT_EQ(p.r, c.r) << c.x << "," << c.y;
        EXPECT_EQ(p.g, c.g) << c.x << "," << c.y;
        EXPECT_EQ(p.b, c.b) << c.x << "," << c.y;
        EXPECT_EQ(p.a, 255) << c.x << "," << c.y;
    }
}

TEST(D2DCanvas, PrimitivesOutsideAFrameDrawNothingAndDoNotCrash) {
    Com com;
    D2DCanvas canvas;  // no factories, no target
    canvas.fillRoundRect({0, 0, 10, 10}, Red, 2);
    canvas.drawText(L"x", {0, 0, 10, 10}, Red, 13, false, AlignLeading, ParaNear);
    canvas.popClip();
    float w = 1, h = 1;
    canvas.measureText(L"abc", 13, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(canvas.caretFromPoint(L"abc", 13, 5, 5), 0);
}

TEST(D2DCanvas, BitmapIsScaledIntoItsBoxOnEveryTarget) {
    // A 2 × 1 picture, red then blue, premultiplied BGRA.
    const uint8_t pixels[] = {0, 0, 255, 255, 255, 0, 0, 255};
    Frame first(40, 20);
    std::unique_ptr<Bitmap> picture = first.canvas.createBitmap(2, 1, pixels);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 2);
    EXPECT_EQ(picture->height(), 1);
    first.canvas.drawBitmap(*picture, {0, 0, 40, 20});
    first.done();
    EXPECT_EQ(first.at(3, 10).r, 255);
    EXPECT_EQ(first.at(36, 10).b, 255);

    // The same picture on a second target (as the screenshot does).
    ImageFrame second(first.canvas, 40, 20);
    ASSERT_TRUE(second.ok());
    first.canvas.useTarget(second.target());
    first.canvas.clear({1, 1, 1, 1});
    first.canvas.beginDraw();
    first.canvas.drawBitmap(*picture, {20, 0, 40, 20});
    first.done();
    EXPECT_EQ(second.pixel(5, 10).g, 255);  // untouched white
    EXPECT_EQ(second.pixel(22, 10).r, 255);
    EXPECT_EQ(second.pixel(38, 10).b, 255);
}

TEST(D2DCanvas, BitmapNeedsPixels) {
    Com com;
    D2DCanvas canvas;
    const uint8_t one[4] = {0, 0, 0, 255};
    EXPECT_FALSE(canvas.createBitmap(0, 1, one));
    EXPECT_FALSE(canvas.createBitmap(1, 1, nullptr));
}

TEST(D2DCanvas, TextFormatsAreCachedBySizeAndWeight) {
    Com com;
    D2DCanvas canvas;
    ASSERT_TRUE(SUCCEEDED(canvas.createFactories()));
    IDWriteTextFormat* regular = canvas.textFormat(13, false);
    ASSERT_TRUE(regular);
    EXPECT_EQ(canvas.textFormat(13, false), regular);
    EXPECT_EQ(canvas.textFormat(13.05f, false), regular);
    IDWriteTextFormat* bold = canvas.textFormat(13, true);
    ASSERT_TRUE(bold);
    EXPECT_NE(bold, regular);
    EXPECT_EQ(bold->GetFontWeight(), DWRITE_FONT_WEIGHT_SEMI_BOLD);
    EXPECT_EQ(regular->GetFontWeight(), DWRITE_FONT_WEIGHT_NORMAL);
    EXPECT_NE(canvas.textFormat(14, false), regular);
    EXPECT_EQ(canvas.context().formatCache.size(), 3u);
    EXPECT_EQ(regular->GetWordWrapping(), DWRITE_WORD_WRAPPING_NO_WRAP);
    wchar_t locale[16] = {};
    regular->GetLocaleName(locale, 16);
    EXPECT_EQ(std::wstring(locale), L"zh-cn");
    if (!test::underWine()) {
        EXPECT_EQ(canvas.interfaceFamily(), L"Segoe UI");
    }
}

TEST(D2DCanvas, Measuring) {
    Com com;
    D2DCanvas canvas;
    ASSERT_TRUE(SUCCEEDED(canvas.createFactories()));
    float w = -1, h = -1;
    canvas.measureText(L"", 13, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_FLOAT_EQ(h, 13 * 1.4f);

    float plain = 0, spaced = 0, bigger = 0;
    canvas.measureText(L"abc", 13, plain, h);
    EXPECT_GT(plain, 0);
    EXPECT_GT(h, 0);
    canvas.measureText(L"abc  ", 13, spaced, h);
    EXPECT_GT(spaced, plain);  // trailing spaces count
    canvas.measureText(L"abc", 26, bigger, h);
    EXPECT_GT(bigger, plain);
}

TEST(D2DCanvas, TextIsDrawnInsideItsBoxOnly) {
    Frame f(200, 40);
    // A long line clipped to the left half: nothing may reach the right half.
    f.canvas.drawText(L"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", {0, 0, 100, 40}, {0, 0, 0, 1}, 20, true, AlignLeading,
                      ParaCenter);
    f.done();
    int inked = 0, spilled = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rgba p = f.at(x, y);
            if (p.r < 128) (x < 100 ? inked : spilled)++;
        }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(spilled, 0);
}

TEST(D2DCanvas, EmptyTextCaretIsZero) {
    Com com;
    D2DCanvas canvas;
    ASSERT_TRUE(SUCCEEDED(canvas.createFactories()));
    EXPECT_EQ(canvas.caretFromPoint(L"", 13, 10, 8), 0);
}

// The caret cases of the hit-test self test, at the edit boxes' 13 px.
TEST(D2DCanvas, CaretFromPoint) {
    if (test::underWine()) GTEST_SKIP() << "Wine's DirectWrite hit testing is not usable";
    Com com;
    D2DCanvas canvas;
    ASSERT_TRUE(SUCCEEDED(canvas.createFactories()));
    for (const CaretCase& c : CaretCases)
        EXPECT_EQ(canvas.caretFromPoint(c.text, WidgetTextSize, c.x, 8), c.caret) << c.x;
    // Never between the halves of a surrogate pair.
    const std::wstring pair = L"a\U0001F600b";
    for (float x = 0; x < 60; x += 1) EXPECT_NE(canvas.caretFromPoint(pair, 13, x, 8), 2) << x;
}

}  // namespace
}  // namespace zv
