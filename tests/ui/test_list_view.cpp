// A long list as the user goes through it: paging keys, the scroll bar's
// thumb and groove, the wheel, the column dividers, the tip over a cut-off
// name, and the figures the bar shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

// A window listing real files, named by `nameOf(i)`.
struct LongList : WindowFixture {
    TempDir dir;
    template <class Name>
    LongList(int n, Name nameOf) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            const std::string name = nameOf(i);
            dir.write(name, "");
            paths.push_back(dir.wat(name));
        }
        win.addPaths(paths);
    }
    explicit LongList(int n) : LongList(n, [](int i) { return "r" + std::to_string(10000 + i) + ".txt"; }) {}

    int32_t maxScroll() const { return int32_t(win.files().size()) * 32 - int32_t(win.layout().listBodyRect.h); }
    ScrollBarPlace bar() const {
        return listScrollBar(win.layout().listBodyRect, int32_t(win.files().size()), win.view().scrollY);
    }
    // The selected row lies wholly inside the view.
    bool selectionShown() const {
        const int32_t top = win.view().selectedRow * 32 - win.view().scrollY;
        return top >= 0 && top + 32 <= int32_t(win.layout().listBodyRect.h);
    }
};

// The 680-pixel window's list shows 17 whole rows (552 / 32), so a page
// moves 16 and keeps one row of the last view.
TEST(ListKeys, PagingHomeAndEndKeepTheSelectionInView) {
    LongList t(3000);
    MainWindow& w = t.win;
    ASSERT_EQ(w.files().size(), 3000u);
    ASSERT_TRUE(t.pickRow(2));
    struct Step {
        Key key;
        int32_t row;
        int32_t scroll;  // -1: only the selection's being in view is checked
    };
    const Step steps[] = {
        {Key::PageDown, 18, 18 * 32 + 32 - 552}, {Key::PageDown, 34, 34 * 32 + 32 - 552},
        {Key::PageUp, 18, -1},                   {Key::PageUp, 2, 64},
        {Key::PageUp, 0, 0},                     {Key::End, 2999, t.maxScroll()},
        {Key::PageDown, 2999, t.maxScroll()},    {Key::Up, 2998, t.maxScroll()},
        {Key::PageUp, 2982, -1},                 {Key::Home, 0, 0},
        {Key::Down, 1, 0},
    };
    for (const Step& s : steps) {
        t.key(s.key);
        SCOPED_TRACE(int(s.key));
        EXPECT_EQ(w.view().selectedRow, s.row);
        if (s.scroll >= 0) {
            EXPECT_EQ(w.view().scrollY, s.scroll);
        }
        EXPECT_TRUE(t.selectionShown());
    }
    // Row 3000 is 188 pages away, not thousands of key presses.
    int presses = 0;
    while (w.view().selectedRow < 2999 && presses < 1000) {
        t.key(Key::PageDown);
        ++presses;
    }
    EXPECT_EQ(presses, 188);
    EXPECT_EQ(w.view().scrollY, t.maxScroll());
}

TEST(ListKeys, OnlyWhenNoFieldHasTheKeys) {
    LongList t(100);
    MainWindow& w = t.win;
    t.focus(WidgetId::TemplateEdit);
    t.key(Key::PageDown);
    t.key(Key::End);
    EXPECT_EQ(w.view().selectedRow, -1);
    EXPECT_EQ(w.view().scrollY, 0);
    w.setFocus(WidgetId::FileList);
    t.key(Key::End);
    EXPECT_EQ(w.view().selectedRow, 99);
    w.setFocus(WidgetId::None);
    t.key(Key::Home);
    EXPECT_EQ(w.view().selectedRow, 0);
}

TEST(ScrollBar, DraggingTheThumbReachesBothEnds) {
    LongList t(10000);
    MainWindow& w = t.win;
    ScrollBarPlace bar = t.bar();
    ASSERT_TRUE(bar.shown);
    EXPECT_EQ(bar.thumb.h, MinThumbHeight);  // 10 000 rows: the thumb keeps a size to take
    const int x = int(bar.track.x + 3), grab = int(bar.thumb.y + 10);
    w.onMouseDown(x, grab);
    EXPECT_TRUE(t.host.captured);
    // Halfway down the groove is halfway down the list.
    const float room = bar.track.h - bar.thumb.h;
    w.onMouseMove(x, int(grab + room / 2));
    EXPECT_NEAR(w.view().scrollY, t.maxScroll() / 2, t.maxScroll() / room);
    // Past the bottom, even outside the window: the end, and the last row shown.
    w.onMouseMove(x + 300, int(bar.track.y + bar.track.h + 200));
    EXPECT_EQ(w.view().scrollY, t.maxScroll());
    w.onMouseUp(x + 300, int(bar.track.y + bar.track.h + 200));
    EXPECT_FALSE(t.host.captured);
    EXPECT_EQ(w.view().selectedRow, -1);  // the drag selected nothing
    bar = t.bar();
    EXPECT_EQ(bar.thumb.y + bar.thumb.h, bar.track.y + bar.track.h);
    // A move after the release does not scroll.
    w.onMouseMove(x, int(bar.track.y));
    EXPECT_EQ(w.view().scrollY, t.maxScroll());
    // And back up to the top.
    w.onMouseDown(x, int(bar.thumb.y + 5));
    w.onMouseMove(x, -500);
    w.onMouseUp(x, -500);
    EXPECT_EQ(w.view().scrollY, 0);
}

TEST(ScrollBar, APressInTheGroovePages) {
    LongList t(200);
    MainWindow& w = t.win;
    const ScrollBarPlace bar = t.bar();
    const int x = int(bar.track.x + 3);
    const int below = int(bar.track.y + bar.track.h - 5);
    t.click(x, below);
    EXPECT_EQ(w.view().scrollY, 16 * 32);
    t.click(x, below);
    EXPECT_EQ(w.view().scrollY, 32 * 32);
    t.click(x, int(bar.track.y + 2));
    EXPECT_EQ(w.view().scrollY, 16 * 32);
    EXPECT_EQ(w.view().selectedRow, -1);
    // A few pixels left of the drawn bar still take it, not a row.
    t.click(int(bar.track.x) - 4, below);
    EXPECT_EQ(w.view().scrollY, 32 * 32);
    EXPECT_EQ(w.view().selectedRow, -1);
}

TEST(Wheel, ANotchScrollsThreeRowsAndFineDeltasTheirShare) {
    struct Case {
        std::vector<int> deltas;
        int32_t scroll;
    };
    const Case cases[] = {
        {{-120}, 96},
        {{-120, -120}, 192},
        {{-40, -40, -40}, 96},            // a smooth wheel's thirds
        {{-30, -30, -30, -30, -1}, 96},   // the last unit is not yet a pixel
        {{-7}, 5},                        // 7 × 96 / 120 = 5.6: five pixels now
        {{-120 * 3, 120}, 192},
        {{-50, 20}, 24},                  // turned back: 40 - 16
        {{120}, 0},
        {{-120 * 1000}, 100 * 32 - 552},  // the end, no further
    };
    for (const Case& c : cases) {
        LongList t(100);
        for (int d : c.deltas) t.win.onWheel(d);
        EXPECT_EQ(t.win.view().scrollY, c.scroll) << c.deltas.size() << " deltas from " << c.deltas[0];
    }
}

TEST(ColumnDividers, DragWidensAColumnDownToAMinimum) {
    LongList t(5);
    MainWindow& w = t.win;
    const RectF first = t.rect(WidgetId::HeaderOriginal), second = t.rect(WidgetId::HeaderPreview);
    const int y = int(first.y + first.h / 2);
    const int edge = int(first.x + first.w);
    w.onMouseDown(edge + 2, y);
    w.onMouseMove(edge + 80, y);
    w.onMouseUp(edge + 80, y);
    EXPECT_FALSE(t.host.captured);
    EXPECT_EQ(w.files().sortColumn(), -1);  // a drag is not a click on the header
    const RectF wider = t.rect(WidgetId::HeaderOriginal), narrower = t.rect(WidgetId::HeaderPreview);
    EXPECT_EQ(wider.x, first.x);
    EXPECT_NEAR(wider.x + wider.w, edge + 80, 0.01);  // the divider is where the pointer let go
    EXPECT_NEAR(narrower.x, edge + 80, 0.01);
    EXPECT_NEAR(narrower.x + narrower.w, second.x + second.w, 0.01);
    // The hit test follows: a press just right of the old edge is the first column now.
    EXPECT_EQ(w.hitTest(edge + 20, y), WidgetId::HeaderOriginal);

    // Dragged far past the other divider, the middle column keeps its minimum;
    // the second divider cannot leave the last column less either.
    const int now = int(wider.x + wider.w);
    w.onMouseDown(now, y);
    w.onMouseMove(now + 2000, y);
    w.onMouseUp(now + 2000, y);
    EXPECT_NEAR(t.rect(WidgetId::HeaderPreview).w, MinColumnWidth, 0.5);
    const RectF mid = t.rect(WidgetId::HeaderPreview);
    w.onMouseDown(int(mid.x + mid.w), y);
    w.onMouseMove(5000, y);
    w.onMouseUp(5000, y);
    EXPECT_NEAR(t.rect(WidgetId::HeaderResult).w, MinColumnWidth, 0.5);
    w.onMouseDown(int(t.rect(WidgetId::HeaderOriginal).x + t.rect(WidgetId::HeaderOriginal).w), y);
    w.onMouseMove(-100, y);
    w.onMouseUp(-100, y);
    EXPECT_NEAR(t.rect(WidgetId::HeaderOriginal).w, MinColumnWidth, 0.5);
    // A click in a header away from the dividers still sorts.
    t.click(WidgetId::HeaderResult);
    EXPECT_EQ(w.files().sortColumn(), 2);
}

TEST(ListTip, ACutNameShowsWholeAfterThePointerRests) {
    // 37 units of 7 pixels: more than the first column's 158, less than it can be widened to.
    const std::string longName = "s1-a-name-too-long-for-its-column.txt";
    LongList t(3, [&](int i) { return i == 1 ? longName : "s" + std::to_string(i) + ".txt"; });
    MainWindow& w = t.win;
    const RectF body = t.win.layout().listBodyRect;
    const RectF column = t.rect(WidgetId::HeaderOriginal);
    auto rowY = [&](int row) { return int(body.y + 32 * row + 16); };
    const int x = int(column.x + 30);

    w.onMouseMove(x, rowY(0));  // short: no tip on the way
    EXPECT_EQ(t.host.timers.count(TooltipTimer), 0u);
    w.onMouseMove(x, rowY(1));
    ASSERT_EQ(t.host.timers.count(TooltipTimer), 1u);
    EXPECT_EQ(t.host.timers[TooltipTimer], TipDelayMs);
    EXPECT_FALSE(w.view().tip.shown);
    w.onMouseMove(x + 5, rowY(1) + 3);  // moving inside the cell keeps the wait
    w.onTimer(TooltipTimer);
    EXPECT_TRUE(w.view().tip.shown);
    EXPECT_EQ(w.view().tip.text, std::wstring(longName.begin(), longName.end()));
    EXPECT_EQ(t.host.timers.count(TooltipTimer), 0u);  // one tick, then no more

    // It goes with the pointer, a press, the wheel, and leaving the window.
    const auto showAgain = [&] {
        w.onMouseMove(x, rowY(0));
        w.onMouseMove(x, rowY(1));
        w.onTimer(TooltipTimer);
        ASSERT_TRUE(w.view().tip.shown);
    };
    w.onMouseMove(x, rowY(2));
    EXPECT_FALSE(w.view().tip.shown);
    showAgain();
    w.onMouseLeave();
    EXPECT_FALSE(w.view().tip.shown);
    showAgain();
    w.onMouseDown(x, rowY(1));
    w.onMouseUp(x, rowY(1));
    EXPECT_FALSE(w.view().tip.shown);
    // A waiting tip is called off when the pointer leaves first.
    w.onMouseMove(x, rowY(0));
    w.onMouseMove(x, rowY(1));
    ASSERT_EQ(t.host.timers.count(TooltipTimer), 1u);
    w.onMouseLeave();
    EXPECT_EQ(t.host.timers.count(TooltipTimer), 0u);

    // Widened enough, the same name is no longer cut and has no tip.
    for (WidgetId column : {WidgetId::HeaderPreview, WidgetId::HeaderOriginal}) {
        const RectF header = t.rect(column);
        const int edge = int(header.x + header.w), y = int(header.y + 10);
        w.onMouseDown(edge, y);
        w.onMouseMove(5000, y);
        w.onMouseUp(5000, y);
    }
    w.onMouseMove(x, rowY(0));
    w.onMouseMove(x, rowY(1));
    EXPECT_EQ(t.host.timers.count(TooltipTimer), 0u);
}

TEST(ListCounts, ListedWillChangeAndMarked) {
    LongList t(4, [](int i) { return std::string(i < 2 ? "keep" : "move") + std::to_string(i) + ".txt"; });
    t.dir.write("new_move3.txt", "");  // the name one of them would take is there
    MainWindow& w = t.win;
    ListCounts c = w.counts();
    EXPECT_EQ(c.listed, 4);
    EXPECT_EQ(c.willChange, 0);  // no rule: every name stays
    EXPECT_EQ(c.marked(), 0);

    struct Case {
        const wchar_t* find;
        const wchar_t* replace;
        int32_t willChange, conflicts, refused;
    };
    const Case cases[] = {
        {L"move", L"new_move", 1, 1, 0},  // new_move3.txt is taken
        {L"keep", L"kept", 2, 0, 0},
        {L"keep0", L"keep1", 0, 2, 0},    // two rows want keep1.txt (one of them has it)
        {L"keep", L"k:", 0, 0, 2},        // no file may have a ':' in its name
        {L"nothing", L"x", 0, 0, 0},
    };
    for (const Case& k : cases) {
        t.changeRules([&](RuleSettings& r) {
            r.findText = k.find;
            r.replaceText = k.replace;
        });
        c = w.counts();
        EXPECT_EQ(c.listed, 4);
        EXPECT_EQ(c.willChange, k.willChange) << k.find;
        EXPECT_EQ(c.conflicts, k.conflicts) << k.find;
        EXPECT_EQ(c.refused, k.refused) << k.replace;
        EXPECT_EQ(c.marked(), k.conflicts + k.refused) << k.replace;
    }
    // Counted for the list as it is now.
    ASSERT_TRUE(t.pickRow(0));
    t.key(Key::Delete);
    EXPECT_EQ(w.counts().listed, 3);
}

}  // namespace
}  // namespace zv::test
