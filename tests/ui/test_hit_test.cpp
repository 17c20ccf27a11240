#include <gtest/gtest.h>

#include "fakes.h"
#include "ui/widget_id.h"

namespace zv::test {
namespace {

TEST(WidgetIds, TextAndNumericFields) {
    int text = 0, numeric = 0;
    for (const WidgetRow& s : WidgetTable) {
        const WidgetId id = s.id;
        const int32_t v = toInt(id);
        if (isTextField(id)) ++text;
        if (isNumericField(id)) {
            ++numeric;
            EXPECT_TRUE(isTextField(id)) << v;
        }
    }
    EXPECT_EQ(text, 14);  // the rule pages' 13 and the rule sets' name
    EXPECT_EQ(numeric, 6);
    EXPECT_TRUE(isTextField(WidgetId::DeleteTextEdit));
    EXPECT_FALSE(isTextField(WidgetId::RangeCheck));
    EXPECT_TRUE(isNumericField(WidgetId::RangeCountNum));
    EXPECT_FALSE(isNumericField(WidgetId::InsertTextEdit));
    for (const WidgetId outside : {WidgetId::None, toWidgetId(WidgetCount + 1), toWidgetId(-3)}) {
        EXPECT_FALSE(isTextField(outside));
        EXPECT_EQ(widgetRow(outside), nullptr);
        EXPECT_EQ(pageOf(outside), AnyPage);
    }
}

TEST(WidgetIds, PagesAndTabs) {
    // Every rule field sits on the rule page its tab opens; the About page
    // has none. The rule sets' name is in the header, on every page.
    EXPECT_EQ(pageOf(WidgetId::RuleSetName), AnyPage);
    for (const WidgetRow& s : WidgetTable) {
        if (!isTextField(s.id) || s.id == WidgetId::RuleSetName) continue;
        SCOPED_TRACE(toInt(s.id));
        ASSERT_GE(s.page, 0);
        EXPECT_LT(s.page, AboutPage);
        EXPECT_EQ(widgetRow(tabOf(s.page))->index, s.page);
    }
    EXPECT_EQ(pageOf(WidgetId::RegexCheck), 1);
    EXPECT_EQ(pageOf(WidgetId::DeleteTextEdit), 3);
    EXPECT_EQ(pageOf(WidgetId::StartButton), AnyPage);
    EXPECT_EQ(tabOf(AboutPage), WidgetId::TabAbout);
    EXPECT_EQ(tabOf(PageCount), WidgetId::None);
}

TEST(WidgetIds, UnusedFieldIsEmpty) {
    WindowFixture f;
    const TextField& t = f.win.field(WidgetId::FindEdit);
    EXPECT_EQ(t.text, L"");
    EXPECT_EQ(t.caret, 0);
    // A widget with no field record reads as a blank field.
    const TextField& fresh = f.win.field(WidgetId::StartButton);
    EXPECT_EQ(fresh.text, L"");
    EXPECT_EQ(fresh.caret, 0);
    EXPECT_EQ(fresh.anchor, -1);
}

struct HitCase {
    int x, y;
    WidgetId want;
};

void expectHits(const MainWindow& w, std::initializer_list<HitCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(w.hitTest(c.x, c.y), c.want);
    }
}

TEST(HitTest, EdgesAreHalfOpen) {
    WindowFixture f;
    // The start button is {686, 637, 116, 34}.
    expectHits(f.win, {
                          {686, 637, WidgetId::StartButton},
                          {801, 670, WidgetId::StartButton},
                          {802, 650, WidgetId::None},
                          {700, 671, WidgetId::None},
                          {685, 650, WidgetId::None},
                          {700, 636, WidgetId::None},
                      });
}

TEST(HitTest, HeaderAnswersOnlyForItsButtons) {
    WindowFixture f;
    expectHits(f.win, {
                          {100, 20, WidgetId::None},
                          {700, 20, WidgetId::ThemeButton},
                          {700, 5, WidgetId::None},
                          {770, 10, WidgetId::MinimizeButton},
                          {810, 43, WidgetId::MaximizeButton},
                          {899, 0, WidgetId::CloseButton},
                          {40, 60, WidgetId::TabWhole},
                          {100, 87, WidgetId::TabReplace},
                          {290, 70, WidgetId::TabAbout},
                          {76, 70, WidgetId::None},  // between two tabs
                      });
}

TEST(HitTest, PageRangesDecideWhatIsLive) {
    WindowFixture f;
    MainWindow& w = f.win;
    // (30, 140) is the first edit box of every page; (30, 230) is a checkbox on
    // pages 1 and 2 and the "增量" row on page 0; (100, 280) is the digits box.
    const WidgetId firstEdit[] = {WidgetId::TemplateEdit, WidgetId::FindEdit, WidgetId::PrefixEdit,
                                  WidgetId::DeleteTextEdit, WidgetId::None};
    for (int32_t page = 0; page < 5; ++page) {
        w.switchPage(Page(page));
        SCOPED_TRACE(page);
        EXPECT_EQ(w.hitTest(30, 140), firstEdit[page]);
    }
    w.switchPage(Page::Whole);
    EXPECT_EQ(w.hitTest(30, 230), WidgetId::None);  // label area beside "增量"
    EXPECT_EQ(w.hitTest(100, 280), WidgetId::DigitsNum);
    w.switchPage(Page::Replace);
    EXPECT_EQ(w.hitTest(30, 230), WidgetId::IgnoreCaseCheck);
    EXPECT_EQ(w.hitTest(100, 280), WidgetId::FirstOnlyCheck);
    w.switchPage(Page::Add);
    EXPECT_EQ(w.hitTest(100, 280), WidgetId::InsertPosNum);
}

TEST(HitTest, ConditionalWidgetsFollowTheirSwitch) {
    WindowFixture f;
    MainWindow& w = f.win;
    // Where "小写" and "大写" are painted.
    EXPECT_EQ(w.hitTest(200, 360), WidgetId::None);
    EXPECT_EQ(w.hitTest(260, 360), WidgetId::None);
    f.changeRules([](RuleSettings& r) { r.letterCodes = true; });
    EXPECT_EQ(w.hitTest(200, 360), WidgetId::LowerRadio);
    EXPECT_EQ(w.hitTest(260, 360), WidgetId::UpperRadio);

    w.switchPage(Page::Delete);
    EXPECT_EQ(w.hitTest(120, 210), WidgetId::None);
    EXPECT_EQ(w.hitTest(120, 250), WidgetId::None);
    f.changeRules([](RuleSettings& r) { r.rangeEnabled = true; });
    EXPECT_EQ(w.hitTest(120, 210), WidgetId::RangeStartNum);
    EXPECT_EQ(w.hitTest(120, 250), WidgetId::RangeCountNum);
}

TEST(HitTest, OpenCaseListLiesOverTheWidgetsAbove) {
    // Its nine choices (204 px) do not fit below the box in the panel of a
    // 680 px window: it opens upward, over the extension checkbox.
    WindowFixture f;
    MainWindow& w = f.win;
    EXPECT_EQ(w.hitTest(150, 395), WidgetId::ExtensionCheck);
    w.onMouseDown(150, 430);  // opens the list
    w.onMouseUp(150, 430);
    ASSERT_TRUE(w.view().caseListOpen);
    EXPECT_EQ(w.view().comboDropRect.y, 416 - 204 - 4);
    EXPECT_EQ(w.hitTest(150, 395), WidgetId::CaseCombo);
    EXPECT_EQ(w.hitTest(263, 209), WidgetId::CaseCombo);
    EXPECT_EQ(w.hitTest(264, 395), WidgetId::ExtensionCheck);  // right of the list
    EXPECT_EQ(w.hitTest(150, 470), WidgetId::AutoResolveCheck);  // below the box
}

TEST(HitTest, ListHeaderSplit) {
    WindowFixture f;
    // Header {341, 44, 559, 32}: x0 = 389, r = 511, b1 = 389 + 173.74, b2 = b1 + 168.63.
    expectHits(f.win, {
                          {341, 50, WidgetId::None},
                          {388, 50, WidgetId::None},
                          {389, 50, WidgetId::HeaderOriginal},
                          {562, 50, WidgetId::HeaderOriginal},
                          {563, 50, WidgetId::HeaderPreview},
                          {731, 50, WidgetId::HeaderPreview},
                          {732, 50, WidgetId::HeaderResult},
                          {899, 75, WidgetId::HeaderResult},
                          {500, 76, WidgetId::FileList},
                          {899, 627, WidgetId::FileList},
                          {500, 628, WidgetId::None},
                          {340, 300, WidgetId::None},  // the divider column
                      });
}

TEST(HitTest, DuringARunOnlyTheCardCancelAnswers) {
    WindowFixture f;
    MainWindow& w = f.win;
    TempDir dir;
    f.startRun(dir, 3);
    ASSERT_TRUE(w.running());
    // The card's button is {400, 378, 100, 34}, placed before any frame is painted.
    expectHits(w, {
                      {450, 390, WidgetId::CancelButton},
                      {400, 378, WidgetId::CancelButton},
                      {500, 390, WidgetId::None},
                      {700, 650, WidgetId::None},  // start button
                      {850, 650, WidgetId::None},  // bar cancel
                      {40, 70, WidgetId::None},    // a tab
                      {770, 20, WidgetId::None},   // minimise
                      {870, 20, WidgetId::None},   // close
                      {30, 140, WidgetId::None},
                  });
}

}  // namespace
}  // namespace zv::test
