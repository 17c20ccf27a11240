// Whole frames of the window painted through the real Cairo canvas, checked by
// sampling pixels at the places the layout fixes.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/model.h"
#include "platform/gtk/image_frame.h"
#include "platform/gtk/images.h"
#include "platform/gtk/resources.h"
#include "platform/gtk/screenshot.h"
#include "support/temp_dir.h"
#include "ui/fakes.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"
#include "ui/texts.h"

namespace zv {
namespace {

// How far a pixel may be from the colour asked for (antialiased edges excluded
// by sampling inside shapes).
constexpr int Tolerance = 3;

::testing::AssertionResult is(const Rgba& p, const Color& c, int tol = Tolerance) {
    const int r = int(c.r * 255 + 0.5f), g = int(c.g * 255 + 0.5f), b = int(c.b * 255 + 0.5f);
    if (std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol && p.a == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << int(p.r) << "," << int(p.g) << "," << int(p.b) << ","
                                         << int(p.a) << " expected " << r << "," << g << "," << b;
}

// The colour c seen through the run's dim overlay (black at 0.35).
Color dimmed(Color c) { return {c.r * 0.65f, c.g * 0.65f, c.b * 0.65f, 1}; }

bool inkIn(ImageFrame& f, int x0, int y0, int x1, int y1, const Color& bg) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!is(f.pixel(x, y), bg, 40)) return true;
    return false;
}

int countNear(ImageFrame& f, int x0, int y0, int x1, int y1, const Color& c, int tol) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (is(f.pixel(x, y), c, tol)) ++n;
    return n;
}

struct PaintFixture : test::WindowFixture {
    WindowPictures pictures;
    std::unique_ptr<ImageFrame> frame;
    test::TempDir dir;

    void loadPictures() {
        ImageFrame scratch(1, 1);
        pictures = loadWindowPictures(scratch.canvas());
    }

    ImageFrame& render(const char* name = nullptr) {
        // The same frame while the size holds, so earlier references stay good.
        if (!frame || frame->width() != std::max(host.width, 1) || frame->height() != std::max(host.height, 1))
            frame = std::make_unique<ImageFrame>(host.width, host.height);
        frame->clear(win.palette().background);
        paintWindow(win, frame->canvas(), pictures);
        const char* dir = std::getenv("TOLVANE_FRAME_DIR");
        if (dir && name) frame->writePng(std::string(dir) + "/" + name + ".png");
        return *frame;
    }

    void setDark() {
        if (win.view().theme == ThemeMode::Light) win.toggleTheme();
    }

    // n real files file0.txt … listed, each with a new name new1.txt … in
    // the preview.
    void fillList(int n) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            const std::string name = "file" + std::to_string(i) + ".txt";
            dir.write(name, name);
            paths.push_back(dir.wat(name));
        }
        changeRules([](RuleSettings& r) { r.nameTemplate = L"new#"; });
        win.addPaths(paths);
    }
};

TEST(PaintFrame, SelectedTabHasTheAccentUnderline) {
    PaintFixture t;
    for (int page = 0; page < 5; ++page) {
        t.win.switchPage(Page(page));
        ImageFrame& f = t.render();
        for (int tab = 0; tab < 5; ++tab) {
            const RectF r = t.win.widgetRect(tabOf(tab));
            const Rgba under = f.pixel(int(r.x + r.w / 2), int(r.y + r.h - 2));
            if (tab == page) {
                EXPECT_TRUE(is(under, t.win.palette().accent)) << page;
                EXPECT_TRUE(is(f.pixel(int(r.x + 4), int(r.y + r.h - 2)), t.win.palette().surface)) << page;
            } else {
                EXPECT_TRUE(is(under, t.win.palette().tabIdle)) << page << " " << tab;
            }
        }
    }
}

TEST(PaintFrame, LightAndDarkBackgrounds) {
    PaintFixture t;
    struct Probe {
        int x, y;
        Color Palette::*role;
    };
    const Probe probes[] = {
        {560, 20, &Palette::background},  // header strip
        {5, 100, &Palette::panel},        // rule panel
        {600, 60, &Palette::panel},       // list header
        {700, 300, &Palette::surface},    // list body
        {330, 640, &Palette::background}, // bottom bar
    };
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 1) t.setDark();
        ImageFrame& f = t.render();
        const Palette p = makePalette(ThemeMode(mode));
        EXPECT_EQ(t.win.palette().dark, mode == 1);
        for (const Probe& k : probes) EXPECT_TRUE(is(f.pixel(k.x, k.y), p.*(k.role))) << mode << " " << k.x << "," << k.y;
    }
    EXPECT_TRUE(is(t.frame->pixel(560, 20), rgb(0x20242E)));
}

TEST(PaintFrame, ConflictRowsAreTintedAndSelectionWins) {
    PaintFixture t;
    test::TempDir dir;
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("same.txt", "already there");
    t.changeRules([](RuleSettings& r) { r.nameTemplate = L"same"; });
    t.win.addPaths({dir.wat("a.txt"), dir.wat("b.txt")});
    ASSERT_EQ(t.win.files().entries().size(), 2u);
    ASSERT_EQ(t.win.preview()[0].conflict, ConflictKind::ExistsInFolder);    // the name is taken in the folder
    ASSERT_EQ(t.win.preview()[1].conflict, ConflictKind::DuplicateInBatch);  // and twice in the batch
    const RectF body = t.win.layout().listBodyRect;
    const ColumnSplit s = splitColumns(body.x, body.w - 10, t.win.layout().columns);
    ImageFrame& f = t.render("list-conflict");
    const Palette& p = t.win.palette();
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y + 4)), p.errorTint));
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y + 36)), p.errorTint));
    // The preview text is drawn in the danger colour, the name in the text colour.
    EXPECT_GT(countNear(f, int(s.b1), int(body.y), int(s.b2), int(body.y + 32), p.danger, 40), 10);
    EXPECT_EQ(countNear(f, int(s.x0), int(body.y), int(s.b1), int(body.y + 32), p.danger, 40), 0);

    ASSERT_TRUE(t.pickRow(0));
    t.render("list-conflict-selected");
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y + 4)), p.selectedFill));
    EXPECT_TRUE(is(f.pixel(int(body.x + 1), int(body.y + 16)), p.accent));  // the selection bar
    EXPECT_GT(countNear(f, int(s.b1), int(body.y), int(s.b2), int(body.y + 32), p.danger, 40), 10);
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y + 36)), p.errorTint));
}

// Rows the run under way has renamed, seen beside the progress card through
// its dim overlay.
TEST(PaintFrame, RenamedRowsAreGreen) {
    PaintFixture t;
    t.startRun(t.dir, 11);
    t.win.runTick();  // ten of the eleven
    ASSERT_TRUE(t.win.running());
    ASSERT_TRUE(t.win.files().entries()[0].renamed);
    ASSERT_FALSE(t.win.files().entries()[10].renamed);
    ImageFrame& f = t.render("list-renamed");
    const RectF body = t.win.layout().listBodyRect;
    const int x = int(body.x + body.w - 30);  // right of the card, left of the row's end
    EXPECT_TRUE(is(f.pixel(x, int(body.y + 4)), dimmed(t.win.palette().successTint), 4));
    EXPECT_TRUE(is(f.pixel(x, int(body.y + 10 * 32 + 4)), dimmed(t.win.palette().surface), 4));
}

TEST(PaintFrame, ProgressCardInTheMiddleOverADimmedWindow) {
    PaintFixture t;
    t.startRun(t.dir, 13);
    ASSERT_TRUE(t.win.running());
    const Palette& p = t.win.palette();
    // Nothing filled before the first step.
    EXPECT_TRUE(is(t.render().pixel(300, 321), p.border));
    t.win.runTick();  // ten of the thirteen
    ASSERT_TRUE(t.win.running());
    ImageFrame& f = t.render("progress");
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.card.x, 250);
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.card.y, 250);
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.card.w, 400);
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.card.h, 180);
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.cancel.x, 400);
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.cancel.y, 378);
    EXPECT_TRUE(is(f.pixel(260, 300), p.surface));              // card
    EXPECT_TRUE(is(f.pixel(560, 20), dimmed(p.background), 4)); // overlay on the header
    EXPECT_TRUE(is(f.pixel(240, 300), dimmed(p.panel), 4));     // overlay just left of the card
    // Fill: 10/13 × 356 = 273.8 pixels from x = 272, on the track.
    EXPECT_TRUE(is(f.pixel(300, 321), p.accent));
    EXPECT_TRUE(is(f.pixel(542, 321), p.accent));
    EXPECT_TRUE(is(f.pixel(550, 321), p.border));
    EXPECT_TRUE(inkIn(f, 270, 340, 630, 360, p.surface));  // count text
    EXPECT_TRUE(inkIn(f, 410, 380, 490, 410, p.surface));  // cancel label

    // Re-centred after a resize, the fill with it.
    t.resize(1000, 700);
    ImageFrame& g = t.render();
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.card.x, 300);
    EXPECT_FLOAT_EQ(t.win.layout().progressCard.card.y, 260);
    EXPECT_TRUE(is(g.pixel(330, 331), p.accent));
    EXPECT_TRUE(is(g.pixel(322 + 270, 331), p.accent));
    EXPECT_TRUE(is(g.pixel(322 + 278, 331), p.border));
}

TEST(PaintFrame, ButtonBarStates) {
    PaintFixture t;
    const Palette& p = t.win.palette();
    const WidgetId bar[] = {WidgetId::AddButton, WidgetId::RemoveButton, WidgetId::ClearButton, WidgetId::StartButton,
                            WidgetId::CancelButton};
    auto fillOf = [&](ImageFrame& f, int i) {
        const RectF r = t.win.widgetRect(bar[i]);
        return f.pixel(int(r.x + 3), int(r.y + r.h / 2));
    };
    ImageFrame& f = t.render();
    EXPECT_TRUE(is(fillOf(f, 0), p.surface));  // add: enabled
    EXPECT_TRUE(is(fillOf(f, 1), p.panel));    // remove: disabled on an empty list
    EXPECT_TRUE(is(fillOf(f, 2), p.panel));
    EXPECT_TRUE(is(fillOf(f, 3), p.border));   // start: a disabled primary is grey
    EXPECT_TRUE(is(fillOf(f, 4), p.panel));    // cancel: no run
    t.fillList(2);
    t.hover(WidgetId::StartButton);
    ImageFrame& g = t.render();
    EXPECT_TRUE(is(fillOf(g, 1), p.surface));
    EXPECT_TRUE(is(fillOf(g, 3), p.accentHover));
    const RectF start = t.win.widgetRect(WidgetId::StartButton);
    t.win.onMouseDown(t.cx(start), t.cy(start));
    EXPECT_TRUE(is(fillOf(t.render(), 3), p.accentPressed));
    // Released away from it (no run), then pressed on Add.
    t.win.onMouseMove(5, 100);
    t.win.onMouseUp(5, 100);
    ASSERT_FALSE(t.win.running());
    const RectF add = t.win.widgetRect(WidgetId::AddButton);
    t.win.onMouseMove(t.cx(add), t.cy(add));
    t.win.onMouseDown(t.cx(add), t.cy(add));
    EXPECT_TRUE(is(fillOf(t.render(), 0), p.selectedFill));
}

TEST(PaintFrame, WindowButtonsHoverAndMaximizedGlyph) {
    PaintFixture t;
    t.hover(WidgetId::CloseButton);
    ImageFrame& f = t.render("hover-close");
    const RectF close = t.win.widgetRect(WidgetId::CloseButton);
    EXPECT_TRUE(is(f.pixel(int(close.x + 6), 6), rgb(0xC42B1C)));
    // White cross on the red.
    EXPECT_GT(countNear(f, int(close.x), 0, int(close.x + close.w), 44, White, 60), 4);

    t.setDark();
    t.hover(WidgetId::MinimizeButton);
    ImageFrame& g = t.render("hover-minimize-dark");
    EXPECT_TRUE(is(g.pixel(int(t.win.widgetRect(WidgetId::MinimizeButton).x + 6), 6), rgb(0x363C4C)));
    EXPECT_TRUE(is(g.pixel(int(close.x + 6), 6), t.win.palette().background));

    // Maximized: two overlapping squares; restored: one box. The box's right
    // edge (cx + 5) has ink only in the restored glyph.
    const RectF m = t.win.widgetRect(WidgetId::MaximizeButton);
    const int cx = int(m.x + m.w / 2), cy = int(m.y + m.h / 2);
    t.win.onMouseLeave();
    ImageFrame& restored = t.render();
    EXPECT_TRUE(inkIn(restored, cx + 5, cy - 2, cx + 6, cy + 2, t.win.palette().background));
    t.win.onMaximizedChanged(true);
    ImageFrame& maximized = t.render("maximized");
    EXPECT_FALSE(inkIn(maximized, cx + 5, cy - 2, cx + 6, cy + 2, t.win.palette().background));
    EXPECT_TRUE(inkIn(maximized, cx + 4, cy - 1, cx + 5, cy + 3, t.win.palette().background));
}

TEST(PaintFrame, ThemeSwitchHover) {
    PaintFixture t;
    t.hover(WidgetId::ThemeButton);
    ImageFrame& f = t.render("hover-theme");
    const RectF r = t.win.widgetRect(WidgetId::ThemeButton);
    EXPECT_TRUE(is(f.pixel(int(r.x + 3), int(r.y + r.h / 2)), t.win.palette().hoverFill));
    EXPECT_TRUE(inkIn(f, int(r.x + 6), int(r.y + 4), int(r.x + r.w - 6), int(r.y + r.h - 4), t.win.palette().hoverFill));
}

TEST(PaintFrame, AboutPageCardsStayWhiteInTheDarkTheme) {
    for (bool withPictures : {true, false}) {
        PaintFixture t;
        if (withPictures) t.loadPictures();
        t.setDark();
        t.win.switchPage(Page::About);
        ImageFrame& f = t.render(withPictures ? "about-dark" : "about-dark-placeholders");
        const float d = 20, py = 44;
        for (float x : {d + 42, d + 162}) {
            // Inside the card's white margin (the codes' quiet zone).
            EXPECT_TRUE(is(f.pixel(int(x + 6), int(py + 426)), White)) << withPictures;
            EXPECT_TRUE(is(f.pixel(int(x + 90), int(py + 510)), White)) << withPictures;
            // The card's middle: the emblem with pictures, the muted word without.
            EXPECT_TRUE(inkIn(f, int(x + 30), int(py + 460), int(x + 66), int(py + 476), White)) << withPictures;
            // Caption below the card.
            EXPECT_TRUE(inkIn(f, int(x), int(py + 520), int(x + 96), int(py + 536), t.win.palette().panel));
        }
        // The icon, or the accent square in its place.
        const Rgba icon = f.pixel(int(d + 6), int(py + 78));
        if (!withPictures) EXPECT_TRUE(is(icon, t.win.palette().accent));
        else EXPECT_FALSE(is(icon, t.win.palette().panel));
        // No summary box on this page.
        EXPECT_TRUE(is(f.pixel(30, 44 + 584 - 20), t.win.palette().panel));
    }
}

TEST(PaintFrame, HeaderIconOrPlaceholder) {
    PaintFixture t;
    ImageFrame& f = t.render();
    EXPECT_TRUE(is(f.pixel(17, 13), t.win.palette().accent));
    EXPECT_TRUE(inkIn(f, 16, 12, 34, 30, t.win.palette().accent));  // "ZV"
    t.loadPictures();
    ImageFrame& g = t.render("page0-light");
    // The icon's tile is blue but not the placeholder's flat accent everywhere.
    const Rgba mid = g.pixel(20, 28);
    EXPECT_GT(mid.b, 180);
}

TEST(PaintFrame, FileListScrollBar) {
    struct Case {
        int rows;
        int scrollY;
        bool bar;
        float thumb;
    };
    const Case cases[] = {{17, 0, false, 0}, {18, 0, true, 552.0f * 552 / 576}, {1000, 0, true, 40}, {1000, 31448, true, 40}};
    for (const Case& k : cases) {
        PaintFixture t;
        t.fillList(k.rows);
        if (k.scrollY > 0) t.win.onWheel(-WheelNotch * (k.scrollY / WheelStep + 1));  // to the end
        ASSERT_EQ(t.win.view().scrollY, k.scrollY);
        ImageFrame& f = t.render();
        const RectF body = t.win.layout().listBodyRect;
        const int bx = int(body.x + body.w - 9) + 4;
        const Palette& p = t.win.palette();
        if (!k.bar) {
            EXPECT_TRUE(is(f.pixel(bx, int(body.y + 10)), p.surface)) << k.rows;
            continue;
        }
        int thumb = 0, track = 0;
        for (int y = int(body.y); y < int(body.y + body.h); ++y) {
            if (is(f.pixel(bx, y), p.border)) ++thumb;
            else if (is(f.pixel(bx, y), p.panel)) ++track;
        }
        EXPECT_NEAR(thumb, k.thumb, 2) << k.rows;
        EXPECT_NEAR(thumb + track, body.h, 3) << k.rows;
        const bool atEnd = k.scrollY > 0;
        EXPECT_TRUE(is(f.pixel(bx, atEnd ? int(body.y + body.h - 3) : int(body.y + 3)), p.border)) << k.rows;
    }
}

TEST(PaintFrame, PartlyScrolledRowsStayInsideTheBody) {
    PaintFixture t;
    t.fillList(40);
    // Seven notches and a half of 96 pixels: 22 rows and a half out of view.
    t.win.onWheel(-WheelNotch * 7);
    t.win.onWheel(-WheelNotch / 2);
    ASSERT_EQ(t.win.view().scrollY, 22 * 32 + 16);
    const RectF body = t.win.layout().listBodyRect;
    t.click(int(body.x) + 20, int(body.y) + 5);
    ASSERT_EQ(t.win.view().selectedRow, 22);
    ImageFrame& f = t.render("list-scrolled");
    const Palette& p = t.win.palette();
    // Row 22's lower half is directly under the header; the header is untouched.
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y + 2)), p.selectedFill));
    EXPECT_TRUE(is(f.pixel(int(body.x + 1), int(body.y + 2)), p.accent));
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y - 3)), p.panel));
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y + 17)), p.surface));  // row 23 starts at 16
    // Nothing of the rows over the button bar.
    EXPECT_TRUE(is(f.pixel(int(body.x + 20), int(body.y + body.h + 3)), p.background));
}

TEST(PaintFrame, LongNamesAreCutAtTheColumnEdge) {
    PaintFixture t;
    const std::string name(200, 'W');
    t.dir.write(name, "w");
    t.win.addPaths({t.dir.wat(name)});
    // A template with a character no name may hold: the rules give no name,
    // the preview cell stays blank.
    t.changeRules([](RuleSettings& r) { r.nameTemplate = L"a:*"; });
    ASSERT_EQ(t.win.files().entries()[0].name, std::wstring(200, L'W'));
    ASSERT_EQ(t.win.preview()[0].newName, L"");
    ImageFrame& f = t.render();
    const RectF body = t.win.layout().listBodyRect;
    const ColumnSplit s = splitColumns(body.x, body.w - 10, t.win.layout().columns);
    const Palette& p = t.win.palette();
    EXPECT_TRUE(inkIn(f, int(s.b1) - 8, int(body.y + 4), int(s.b1) - 1, int(body.y + 28), p.surface));
    EXPECT_FALSE(inkIn(f, int(s.b1) + 1, int(body.y + 2), int(s.b2), int(body.y + 30), p.surface));
}

TEST(PaintFrame, EmptyListHint) {
    PaintFixture t;
    ImageFrame& f = t.render();
    const RectF body = t.win.layout().listBodyRect;
    const Palette& p = t.win.palette();
    const int cx = int(body.x + body.w / 2), top = int(body.y + 40);
    EXPECT_GT(countNear(f, cx - 16, top - 1, cx + 16, top + 2, p.border, 8), 20);  // document outline
    EXPECT_TRUE(inkIn(f, cx - 200, top + 52, cx + 200, top + 74, p.surface));
    EXPECT_TRUE(inkIn(f, cx - 200, top + 112, cx + 200, top + 134, p.surface));
    EXPECT_TRUE(is(f.pixel(int(body.x + body.w - 5), int(body.y + 20)), p.surface));  // no scroll bar
}

TEST(PaintFrame, SortedColumnTitle) {
    PaintFixture t;
    t.fillList(3);
    t.win.sortByColumn(1);
    t.win.sortByColumn(1);  // descending
    ASSERT_EQ(t.win.files().sortColumn(), 1);
    ASSERT_FALSE(t.win.files().sortAscending());
    ImageFrame& f = t.render("list-sorted");
    const RectF h = t.win.layout().listHeaderRect;
    const ColumnSplit s = splitColumns(h.x, h.w, t.win.layout().columns);
    const Palette& p = t.win.palette();
    EXPECT_GT(countNear(f, int(s.b1), int(h.y), int(s.b2), int(h.y + h.h), p.accent, 40), 10);
    EXPECT_EQ(countNear(f, int(s.x0), int(h.y), int(s.b1), int(h.y + h.h), p.accent, 40), 0);
}

TEST(PaintFrame, FocusedEmptyEditBoxShowsCaretAndHalo) {
    PaintFixture t;
    t.win.setField(WidgetId::TemplateEdit, TextField{L"", 0, -1});
    ASSERT_TRUE(t.win.view().caretVisible);
    ImageFrame& f = t.render("focus-template");
    const RectF r = t.win.layout().widgetRect(WidgetId::TemplateEdit);
    const Palette& p = t.win.palette();
    // Caret line at x + 11, stroke 1.5.
    const Rgba caret = f.pixel(int(r.x + 11), int(r.y + r.h / 2));
    EXPECT_LT(caret.r, 120);
    EXPECT_TRUE(is(f.pixel(int(r.x + 14), int(r.y + r.h / 2)), p.surface));
    EXPECT_FALSE(is(f.pixel(int(r.x + 40), int(r.y - 2)), p.panel));  // halo
    // Caret hidden in the blink's off phase.
    t.win.onTimer(CaretTimer);
    ASSERT_FALSE(t.win.view().caretVisible);
    ImageFrame& g = t.render();
    EXPECT_TRUE(is(g.pixel(int(r.x + 11), int(r.y + r.h / 2)), p.surface));
}

TEST(PaintFrame, DisabledRangeBoxesOnTheDeletePage) {
    PaintFixture t;
    t.win.switchPage(Page::Delete);
    t.win.focusField(WidgetId::RangeStartNum);
    ASSERT_TRUE(t.win.view().caretVisible);
    ImageFrame& f = t.render("page3-range-off");
    const RectF r = t.win.layout().widgetRect(WidgetId::RangeStartNum);
    const Palette& p = t.win.palette();
    // Plain border, no accent anywhere in or around the box.
    EXPECT_EQ(countNear(f, int(r.x - 3), int(r.y - 3), int(r.x + r.w + 3), int(r.y + r.h + 3), p.accent, 30), 0);
    t.changeRules([](RuleSettings& r) { r.rangeEnabled = true; });
    ASSERT_EQ(t.win.view().focus, WidgetId::RangeStartNum);
    ImageFrame& g = t.render("page3-range-on");
    EXPECT_GT(countNear(g, int(r.x - 3), int(r.y - 3), int(r.x + r.w + 3), int(r.y + r.h + 3), p.accent, 30), 20);
}

TEST(PaintFrame, OpenCaseListLiesOnTop) {
    PaintFixture t;
    t.changeRules([](RuleSettings& r) { r.casePolicy = static_cast<CasePolicy>(2); });
    t.click(WidgetId::CaseCombo);  // opens on the press, stays open on the release
    ASSERT_TRUE(t.win.view().caseListOpen);
    const float top = 416 - 204 - 4;  // nine choices: upward, within the panel
    ASSERT_FLOAT_EQ(t.win.view().comboDropRect.y, top);
    t.win.onMouseMove(t.cx(t.win.view().comboDropRect), int(top + CaseListRowOrigin + CaseListRowHeight * 4.5f));
    ASSERT_EQ(t.win.view().caseListHover, 4);
    ImageFrame& f = t.render("case-list-open");
    const Palette& p = t.win.palette();
    const RectF d = t.win.view().comboDropRect;
    // Over the widgets above the box, the last choice too.
    EXPECT_TRUE(is(f.pixel(int(d.x + 150), int(d.y + 150)), p.surface));
    EXPECT_GT(countNear(f, int(d.x + 15), int(d.y + 3 + 22 * 8), int(d.x + 150), int(d.y + 3 + 22 * 9), p.text, 50), 5);
    // Hovered item 4 filled, selected item 2 in accent.
    EXPECT_TRUE(is(f.pixel(int(d.x + 6), int(d.y + 3 + 22 * 4 + 11)), p.hoverFill));
    EXPECT_GT(countNear(f, int(d.x + 15), int(d.y + 3 + 44), int(d.x + 150), int(d.y + 3 + 66), p.accent, 50), 5);
    // The smallest window: the list still opens within the panel.
    t.resize(860, 640);
    EXPECT_TRUE(t.win.view().caseListOpen);
    EXPECT_LE(t.win.view().comboDropRect.y + t.win.view().comboDropRect.h, t.win.layout().rulePanelRect.y +
                                                                                 t.win.layout().rulePanelRect.h);
    t.render("case-list-open-small");
}

TEST(PaintFrame, LetterOptionsOnlyWithLetterCodes) {
    PaintFixture t;
    const RectF lower = t.win.layout().widgetRect(WidgetId::LowerRadio);
    const Palette& p = t.win.palette();
    ImageFrame& f = t.render();
    EXPECT_FALSE(inkIn(f, int(lower.x), int(lower.y), int(lower.x + 140), int(lower.y + lower.h), p.panel));
    t.changeRules([](RuleSettings& r) {
        r.letterCodes = true;
        r.lowerLetters = true;
    });
    ImageFrame& g = t.render("page0-letters");
    // Selected "小写": a filled dot; "大写" only a ring.
    EXPECT_TRUE(is(g.pixel(int(lower.x + 8), int(lower.y + lower.h / 2)), p.accent, 20));
    const RectF upper = t.win.layout().widgetRect(WidgetId::UpperRadio);
    EXPECT_TRUE(is(g.pixel(int(upper.x + 8), int(upper.y + upper.h / 2)), p.panel));
}

TEST(PaintFrame, EveryPageInBothThemesHasItsTexts) {
    PaintFixture t;
    t.loadPictures();
    t.dir.write("new2.txt", "taken");  // the second entry's new name
    t.fillList(3);
    ASSERT_TRUE(t.win.preview()[1].conflicted());
    const char* names[] = {"page0", "page1", "page2", "page3", "page4"};
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 1) t.setDark();
        for (int page = 0; page < 5; ++page) {
            t.win.switchPage(Page(page));
            const std::string name = std::string(names[page]) + (mode ? "-dark" : "-light");
            ImageFrame& f = t.render(name.c_str());
            // The first label of every page sits at (20, 50) in the panel.
            EXPECT_TRUE(inkIn(f, 20, 44 + 50, 120, 44 + 68, t.win.palette().panel) ||
                        inkIn(f, 76, 44 + 58, 300, 44 + 82, t.win.palette().panel))
                << name;
            // The summary box on the rule pages only.
            const Rgba summary = f.pixel(25, 44 + 584 - 21);
            EXPECT_EQ(is(summary, t.win.palette().surface), page != AboutPage) << name;
            for (int y = 0; y < f.height(); y += 7)
                for (int x = 0; x < f.width(); x += 7) ASSERT_EQ(f.pixel(x, y).a, 255) << name;
        }
    }
}

TEST(PaintFrame, NoInterfaceTextLacksGlyphs) {
    CairoCanvas c;
    namespace pt = painttext;
    std::vector<std::wstring> texts = {
        pt::IconPlaceholder, pt::ThemeToDark, pt::ThemeToLight, std::wstring(pt::SummaryMark) + pt::NoTemplate,
        pt::TemplatePrefix, pt::TemplateFrom, pt::TemplateStep, pt::TemplateDigits, pt::NoReplace, pt::ReplaceArrow,
        pt::ReplaceRegex, pt::InsertOn, pt::InsertOff, pt::DeleteBoth, pt::DeleteText, pt::DeleteRange, pt::DeleteNone,
        pt::NamingRule, pt::HintStar, pt::HintHash, pt::StartAt, pt::Increment, pt::DigitCount, pt::PadDigits,
        pt::LetterCodes, pt::Lowercase, pt::Uppercase, pt::IncludeExtension, pt::CaseLabel, pt::AutoResolve,
        pt::FindLabel, pt::ReplaceLabel, pt::IgnoreCase, pt::FirstOnly, pt::UseRegex, pt::PrefixLabel,
        pt::SuffixLabel, pt::InsertCheck, pt::FromCharacter, pt::CharacterOn, pt::InsertTextLabel,
        pt::DeleteTextLabel, pt::RangeCheck, pt::DeleteCount, pt::Characters, pt::AppName, pt::Version,
        pt::FeaturesHeading, pt::ShortcutsHeading, pt::Shortcuts1, pt::Shortcuts2, pt::SupportHeading,
        pt::CodePlaceholder, pt::CodeCaption1, pt::CodeCaption2, pt::SortUp, pt::SortDown, pt::EmptyHint1,
        pt::EmptyHint2, pt::ProgressTitle, pt::ProgressDone, pt::ProgressItems, uitext::WindowTitle,
        uitext::CardCancelLabel, uitext::NumberColumnTitle};
    for (int i = 0; i < 6; ++i) {
        texts.push_back(pt::FeatureNames[i]);
        texts.push_back(pt::FeatureDescriptions[i]);
    }
    for (int i = 0; i < 5; ++i) texts.push_back(uitext::TabLabels[i]);
    for (int i = 0; i < 5; ++i) texts.push_back(uitext::ButtonLabels[i]);
    for (int i = 0; i < 3; ++i) texts.push_back(uitext::ColumnTitles[i]);
    for (int i = 0; i < CasePolicyCount; ++i) texts.push_back(text::CasePolicyNames[i]);
    for (const std::wstring& s : texts) {
        for (bool bold : {false, true}) EXPECT_EQ(c.missingGlyphs(s, 13, bold), 0) << wideToPangoUtf8(s, nullptr);
    }
}

TEST(Screenshot, WritesAnOpaquePngOfTheWindow) {
    PaintFixture t;
    t.loadPictures();
    t.setDark();
    t.win.switchPage(Page::About);
    test::TempDir dir;
    ASSERT_TRUE(saveScreenshot(t.win, t.pictures, dir.wat("shot.png")));
    cairo_surface_t* s = cairo_image_surface_create_from_png(dir.at("shot.png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 900);
    EXPECT_EQ(cairo_image_surface_get_height(s), 680);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int transparent = 0;
    for (int y = 0; y < 680; ++y)
        for (int x = 0; x < 900; ++x)
            if (data[y * stride + x * 4 + 3] != 255) ++transparent;
    EXPECT_EQ(transparent, 0);
    // Dark background in the header: 20242E.
    const uint32_t px = *reinterpret_cast<const uint32_t*>(data + 20 * stride + 560 * 4);
    EXPECT_EQ(px, 0xFF20242Eu);
    cairo_surface_destroy(s);
    EXPECT_TRUE(t.host.diagnostics.empty());
}

TEST(Screenshot, EmptyClientAreaGivesOnePixel) {
    PaintFixture t;
    t.resize(0, 0);
    test::TempDir dir;
    ASSERT_TRUE(saveScreenshot(t.win, t.pictures, dir.wat("tiny.png")));
    cairo_surface_t* s = cairo_image_surface_create_from_png(dir.at("tiny.png").c_str());
    EXPECT_EQ(cairo_image_surface_get_width(s), 1);
    EXPECT_EQ(cairo_image_surface_get_height(s), 1);
    cairo_surface_destroy(s);
}

TEST(Screenshot, FailureIsOneLineInShotErr) {
    PaintFixture t;
    test::TempDir dir;
    EXPECT_FALSE(saveScreenshot(t.win, t.pictures, dir.wat("missing/folder/shot.png")));
    ASSERT_EQ(t.host.diagnostics.size(), 1u);
    EXPECT_EQ(t.host.diagnostics[0], "shot_err.txt: SHOT_FAIL: PNG encode hr=0x80070003\n");
    EXPECT_FALSE(dir.exists("missing"));
}

// A screenshot goes into a new file or over one of this program's own earlier
// shots, never over anything else: each refusal is one line in shot_err.txt
// and leaves what was there as it was.
TEST(Screenshot, ReplacesOnlyItsOwnEarlierShots) {
    PaintFixture t;
    test::TempDir dir;
    ASSERT_TRUE(saveScreenshot(t.win, t.pictures, dir.wat("ours.png")));
    t.setDark();
    ASSERT_TRUE(saveScreenshot(t.win, t.pictures, dir.wat("ours.png")));
    EXPECT_TRUE(t.host.diagnostics.empty());
    cairo_surface_t* s = cairo_image_surface_create_from_png(dir.at("ours.png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(s);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + 20 * cairo_image_surface_get_stride(s) +
                                                 560 * 4),
              0xFF20242Eu);  // the second, dark shot
    cairo_surface_destroy(s);

    ImageFrame other(4, 4);
    ASSERT_EQ(other.writePng(dir.at("theirs.png")), 0);  // a PNG, but not a shot of ours
    dir.write("thesis.txt", "chapter one");
    dir.write("empty.png", "");
    ASSERT_EQ(symlink(dir.at("thesis.txt").c_str(), dir.at("link.png").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.at("pipe.png").c_str(), 0600), 0);
    const std::map<std::string, std::string> before = dir.snapshot();
    for (const char* name : {"thesis.txt", "theirs.png", "empty.png", "link.png", "pipe.png"}) {
        t.host.diagnostics.clear();
        EXPECT_FALSE(saveScreenshot(t.win, t.pictures, dir.wat(name))) << name;
        EXPECT_EQ(t.host.diagnostics, std::vector<std::string>{"shot_err.txt: SHOT_FAIL: existing file hr=0x80070050\n"})
            << name;
    }
    EXPECT_EQ(dir.snapshot(), before);
    struct stat st {};
    EXPECT_TRUE(lstat(dir.at("link.png").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    EXPECT_TRUE(lstat(dir.at("pipe.png").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace zv
