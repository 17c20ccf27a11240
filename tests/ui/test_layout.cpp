#include <gtest/gtest.h>

#include "ui/frame_hit_test.h"
#include "ui/layout.h"

namespace zv {
namespace {

// EXPECT rather than ASSERT, so that one wrong coordinate does not hide the others. A failure is
// reported here and not at the caller, so the table-driven caller names its case with
// SCOPED_TRACE.
void expectRect(const RectF& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

TEST(Layout, InitialWindow) {
    Layout l;
    // Of the 680 pixels of height, 44 go to the header and 52 to the bottom bar, which leaves 584
    // for both panels. The list gives 32 of these to its column header, so its body is 552 high.
    computeLayout(l, 900, 680);
    expectRect(l.headerRect, 0, 0, 900, 44);
    expectRect(l.widgetRect(WidgetId::ThemeButton), 696, 9, 58, 26);
    expectRect(l.widgetRect(WidgetId::MinimizeButton), 762, 0, 46, 44);
    expectRect(l.widgetRect(WidgetId::MaximizeButton), 808, 0, 46, 44);
    expectRect(l.widgetRect(WidgetId::CloseButton), 854, 0, 46, 44);
    expectRect(l.rulePanelRect, 0, 44, 340, 584);
    expectRect(l.listPanelRect, 341, 44, 559, 584);
    expectRect(l.listHeaderRect, 341, 44, 559, 32);
    expectRect(l.listBodyRect, 341, 76, 559, 552);
    expectRect(l.widgetRect(WidgetId::AddButton), 14, 637, 84, 34);
    expectRect(l.widgetRect(WidgetId::RemoveButton), 106, 637, 84, 34);
    expectRect(l.widgetRect(WidgetId::ClearButton), 198, 637, 100, 34);
    expectRect(l.widgetRect(WidgetId::StartButton), 686, 637, 116, 34);
    expectRect(l.widgetRect(WidgetId::CancelButton), 810, 637, 76, 34);
    // Tabs are 58 wide at a step of 64, so 6 pixels separate them; the last ends at 16 + 256 + 58
    // = 330, inside the 340 of the rule panel.
    for (int i = 0; i < 5; ++i) expectRect(l.widgetRect(tabOf(i)), 16 + 64.0f * float(i), 56, 58, 32);
    // The list's body and its header's three columns: x0 = 389, r = 511,
    // b1 = x0 + 0.34 r, b2 = b1 + 0.33 r.
    expectRect(l.widgetRect(WidgetId::FileList), 341, 76, 559, 552);
    const float b1 = 389 + 0.34f * 511, b2 = b1 + 0.33f * 511;
    // With b1 = 562.74 and b2 = 731.37. The 48 pixels from 341 to 389 belong to none of the three
    // headers.
    expectRect(l.widgetRect(WidgetId::HeaderOriginal), 389, 44, b1 - 389, 32);
    expectRect(l.widgetRect(WidgetId::HeaderPreview), b1, 44, b2 - b1, 32);
    expectRect(l.widgetRect(WidgetId::HeaderResult), b2, 44, 900 - b2, 32);
    expectRect(l.progressCard.cancel, 400, 378, 100, 34);
}

TEST(Layout, EveryWidgetOfTheTableHasAPlace) {
    Layout l;
    computeLayout(l, 900, 680);
    // Walks the table itself, so a new row is checked here without an edit to this test.
    for (const WidgetRow& s : WidgetTable) {
        SCOPED_TRACE(toInt(s.id));
        const RectF r = l.widgetRect(s.id);
        EXPECT_GT(r.w, 0);
        EXPECT_GT(r.h, 0);
        EXPECT_TRUE(r.contains(r.x, r.y));
    }
}

TEST(Layout, WidgetRectsAtTheirFixedPlaces) {
    struct Case {
        WidgetId id;
        float x, y, w, h;
    };
    const Case cases[] = {
        {WidgetId::TemplateEdit, 20, 120, 300, 32},   {WidgetId::StartNum, 70, 200, 66, 30},
        {WidgetId::DigitsNum, 70, 276, 66, 30},       {WidgetId::LowerRadio, 172, 350, 70, 26},
        {WidgetId::UpperRadio, 244, 350, 70, 26},     {WidgetId::CaseCombo, 104, 416, 160, 30},
        {WidgetId::AutoResolveCheck, 20, 456, 300, 26}, {WidgetId::RegexCheck, 20, 290, 300, 26},
        {WidgetId::InsertPosNum, 96, 266, 56, 28},    {WidgetId::InsertTextEdit, 20, 334, 300, 32},
        {WidgetId::DeleteTextEdit, 20, 120, 300, 32}, {WidgetId::RangeCheck, 20, 166, 300, 26},
        {WidgetId::RangeStartNum, 96, 204, 56, 28},   {WidgetId::RangeCountNum, 96, 240, 56, 28},
    };
    // The same expected places for both widths: a wider window must not move or stretch what lies
    // in the rule panel. TemplateEdit and DeleteTextEdit may share a rect because they are on
    // different pages.
    for (const int32_t w : {900, 1400}) {
        Layout l;
        computeLayout(l, float(w), 680);
        for (const auto& c : cases) {
            SCOPED_TRACE(toInt(c.id));
            expectRect(l.widgetRect(c.id), c.x, c.y, c.w, c.h);
        }
    }
}

TEST(Layout, MinimumWindowLeavesRoomForTheSummary) {
    Layout l;
    // 640 − 44 − 52 = 544 for the panels; the list body then ends at 76 + 512 = 588, 9 pixels
    // above the buttons at 597.
    computeLayout(l, 860, 640);
    expectRect(l.rulePanelRect, 0, 44, 340, 544);
    EXPECT_GE(l.rulePanelRect.h, 478);
    expectRect(l.listBodyRect, 341, 76, 519, 512);
    expectRect(l.widgetRect(WidgetId::StartButton), 646, 597, 116, 34);
    expectRect(l.widgetRect(WidgetId::CancelButton), 770, 597, 76, 34);
    expectRect(l.widgetRect(WidgetId::CloseButton), 814, 0, 46, 44);
    expectRect(l.progressCard.card, 230, 230, 400, 180);
    // Nothing of the bottom bar overlaps the list body.
    EXPECT_LE(l.listBodyRect.y + l.listBodyRect.h, l.widgetRect(WidgetId::AddButton).y);
}

TEST(Layout, UnknownWidgetRectIsEmptyAndHoldsNothing) {
    Layout l;
    computeLayout(l, 900, 680);
    // Ids on both sides of the valid range, which starts at 1 and ends at WidgetCount.
    for (int32_t id : {-1, 0, WidgetCount + 1, 99}) {
        const RectF r = l.widgetRect(toWidgetId(id));
        expectRect(r, 0, 0, 0, 0);
        // Comparing with an inclusive right and bottom edge would let an empty rect hold its own
        // corner.
        EXPECT_FALSE(r.contains(0, 0));
    }
}

TEST(Layout, ComboDropOpensBelowAboveOrOnTheLargerSide) {
    Layout l;
    // Nine choices of 22 px and 3 px above and below: 204 high.
    // The panel ends 52 px above the window's bottom: below the box there
    // are H − 52 − 446 − 6 px.
    computeLayout(l, 900, 720);  // 216 below
    expectRect(comboDropPlacement(l, {}), 104, 450, 160, 204);
    computeLayout(l, 900, 680);  // 176 below, 368 above: it opens upward
    expectRect(comboDropPlacement(l, {}), 104, 416 - 208, 160, 204);
    computeLayout(l, 860, 640);
    expectRect(comboDropPlacement(l, {}), 104, 416 - 208, 160, 204);

    // Neither side holds 204: the larger one, at least 30 high.
    l.rulePanelRect = {0, 300, 340, 240};  // above = 112, below = 540 − 446 − 6 = 88
    expectRect(comboDropPlacement(l, {}), 104, 416 - 112 - 4, 160, 112);
    l.rulePanelRect = {0, 400, 340, 80};  // above = 12, below = 28: down, 30 high
    expectRect(comboDropPlacement(l, {}), 104, 450, 160, 30);

    // Without a combo box the old placement stays.
    Layout empty;
    const RectF old{1, 2, 3, 4};
    expectRect(comboDropPlacement(empty, old), 1, 2, 3, 4);
}

TEST(Layout, ProgressCardIsCentred) {
    const ProgressCardLayout p = progressCardLayout(900, 680);
    expectRect(p.card, 250, 250, 400, 180);
    expectRect(p.cancel, 400, 378, 100, 34);
    expectRect(p.track, 270, 314, 360, 14);
    expectRect(p.fill, 272, 316, 356, 10);
    expectRect(p.count, 270, 340, 360, 20);
    // An odd width gives (1201 − 400) / 2 = 400.5: the card's position is not rounded to whole
    // pixels.
    const ProgressCardLayout q = progressCardLayout(1201, 800);
    expectRect(q.card, 400.5f, 310, 400, 180);
    EXPECT_FLOAT_EQ(progressFraction(3, 10) * 356, 106.8f);
    // A total of zero must give 0 and not the NaN of a float 0 / 0.
    EXPECT_FLOAT_EQ(progressFraction(0, 0), 0);
    EXPECT_FLOAT_EQ(progressFraction(1, 1), 1);
}

TEST(FrameHitTest, BordersCaptionAndButtons) {
    Layout l;
    computeLayout(l, 900, 680);
    struct Case {
        int x, y;
        FrameHit want;
    };
    const Case cases[] = {
        {0, 0, FrameHit::TopLeft},       {899, 0, FrameHit::TopRight},   {0, 679, FrameHit::BottomLeft},
        {899, 679, FrameHit::BottomRight}, {5, 300, FrameHit::Left},     {6, 300, FrameHit::Client},
        {895, 60, FrameHit::Right},      {894, 60, FrameHit::Client},    {400, 5, FrameHit::Top},
        {895, 300, FrameHit::Client},    {899, 627, FrameHit::Client},   {899, 628, FrameHit::Right},
        {899, 75, FrameHit::Right},      {899, 76, FrameHit::Client},
        {400, 675, FrameHit::Bottom},    {400, 674, FrameHit::Client},   {520, 20, FrameHit::Caption},
        {400, 43, FrameHit::Caption},    {300, 20, FrameHit::Client},    {450, 20, FrameHit::Client},
        {245, 20, FrameHit::Caption},    {400, 44, FrameHit::Client},    {700, 20, FrameHit::Client},
        {700, 8, FrameHit::Caption},     {870, 20, FrameHit::Client},    {820, 20, FrameHit::Client},
        {770, 20, FrameHit::Client},     {760, 20, FrameHit::Caption},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(frameHitTest(l, c.x, c.y, 900, 680), c.want);
    }
}

}  // namespace
}  // namespace zv
