#include <gtest/gtest.h>

#include "fakes.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

struct KeyFixture : WindowFixture {
    TempDir dir;
    void addFiles(int n) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            const std::string name = "k" + std::to_string(100 + i) + ".txt";
            dir.write(name, name);
            paths.push_back(dir.wat(name));
        }
        win.addPaths(paths);
    }
};

TEST(Keyboard, CtrlDigitsSwitchPagesAndKeepOrDropTheFocus) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.focus(WidgetId::StartNum);
    t.key(Key::End);
    EXPECT_EQ(w.field(WidgetId::StartNum).caret, 1);
    t.key(Key::Digit1, true);
    EXPECT_EQ(w.view().page, Page::Whole);
    EXPECT_EQ(w.view().focus, WidgetId::StartNum);
    EXPECT_EQ(w.field(WidgetId::StartNum).caret, 1);
    t.key(Key::Digit3, true, true);  // Shift is not looked at
    EXPECT_EQ(w.view().page, Page::Add);
    EXPECT_EQ(w.view().focus, WidgetId::None);
    t.key(Key::Digit1, true);
    EXPECT_EQ(w.view().page, Page::Whole);
    EXPECT_EQ(w.view().focus, WidgetId::None);
    t.key(Key::Digit5, true);
    EXPECT_EQ(w.view().page, Page::About);
    t.key(Key::Digit6, true);
    EXPECT_EQ(w.view().page, Page::About);
    t.key(Key::Digit2);  // without Ctrl: nothing
    EXPECT_EQ(w.view().page, Page::About);
}

TEST(Keyboard, TabRing) {
    struct Case {
        WidgetId from;
        bool range;
        WidgetId to;
        Page page;
    };
    const Case cases[] = {
        {WidgetId::TemplateEdit, false, WidgetId::StartNum, Page::Whole},
        {WidgetId::DigitsNum, false, WidgetId::FindEdit, Page::Replace},
        {WidgetId::ReplaceEdit, false, WidgetId::PrefixEdit, Page::Add},
        {WidgetId::InsertTextEdit, false, WidgetId::DeleteTextEdit, Page::Delete},
        {WidgetId::InsertTextEdit, true, WidgetId::RangeStartNum, Page::Delete},
        {WidgetId::RangeStartNum, true, WidgetId::RangeCountNum, Page::Delete},
        {WidgetId::DeleteTextEdit, false, WidgetId::TemplateEdit, Page::Whole},
        {WidgetId::DeleteTextEdit, true, WidgetId::TemplateEdit, Page::Whole},
    };
    for (const auto& c : cases) {
        for (bool shift : {false, true}) {
            KeyFixture t;
            SCOPED_TRACE(toInt(c.from));
            t.changeRules([&](RuleSettings& r) { r.rangeEnabled = c.range; });
            t.win.focusField(c.from);
            t.key(Key::Tab, false, shift);
            EXPECT_EQ(t.win.view().focus, c.to);
            // The page that shows the field comes with it.
            EXPECT_EQ(t.win.view().page, c.page);
        }
    }
}

TEST(Keyboard, TabCommitsTheFieldLeftAndKeepsCarets) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.key(Key::Tab);  // nothing focused: nothing happens
    EXPECT_EQ(w.view().focus, WidgetId::None);
    // The caret left at the start of "1", not where a fresh field has it.
    t.focus(WidgetId::StartNum);
    t.key(Key::Home);
    t.focus(WidgetId::TemplateEdit);
    t.type(L"ab");
    ASSERT_EQ(w.field(WidgetId::StartNum).caret, 0);
    t.key(Key::Tab);
    EXPECT_EQ(w.view().focus, WidgetId::StartNum);
    EXPECT_EQ(w.field(WidgetId::StartNum).caret, 0);
    EXPECT_EQ(w.rules().nameTemplate, L"ab");
    EXPECT_TRUE(w.view().caretVisible);
}

TEST(Keyboard, ListSelectionWithUpAndDown) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.key(Key::Down);  // empty list
    EXPECT_EQ(w.view().selectedRow, -1);
    t.addFiles(30);
    t.key(Key::Up);
    EXPECT_EQ(w.view().selectedRow, 0);
    t.key(Key::Up);
    EXPECT_EQ(w.view().selectedRow, 0);
    {
        // Down from no selection goes to the first row too.
        KeyFixture fresh;
        fresh.addFiles(30);
        ASSERT_EQ(fresh.win.view().selectedRow, -1);
        fresh.key(Key::Down);
        EXPECT_EQ(fresh.win.view().selectedRow, 0);
    }
    while (w.view().selectedRow < 17) t.key(Key::Down);
    EXPECT_EQ(w.view().scrollY, 17 * 32 + 32 - 552);
    EXPECT_EQ(w.view().scrollY, 24);
    while (w.view().selectedRow < 29) t.key(Key::Down);
    t.key(Key::Down);
    EXPECT_EQ(w.view().selectedRow, 29);
    EXPECT_EQ(w.view().scrollY, 408);
    // Up to a row above the view scrolls it to the top of that row.
    w.onWheel(WheelNotch * 20);
    ASSERT_TRUE(t.pickRow(3));
    w.onWheel(-WheelNotch * 20);
    ASSERT_EQ(w.view().scrollY, 408);
    t.key(Key::Up);
    EXPECT_EQ(w.view().selectedRow, 2);
    EXPECT_EQ(w.view().scrollY, 64);
}

TEST(Keyboard, DeleteActsOnTheFieldOrTheList) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.addFiles(3);
    w.sortByColumn(0);
    w.sortByColumn(0);  // descending: row 0 shows k102
    t.focus(WidgetId::TemplateEdit);
    t.type(L"xy");
    ASSERT_TRUE(t.pickRow(0));  // a press on the list takes the keys from the field
    ASSERT_EQ(w.view().focus, WidgetId::None);
    t.focus(WidgetId::TemplateEdit);  // and a press on the field gives them back
    t.key(Key::End);
    t.key(Key::Delete);  // at the end of the text: nothing
    t.key(Key::Back);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"x");
    EXPECT_EQ(w.files().entries().size(), 3u);
    t.key(Key::Up);  // goes to the field, not the list
    EXPECT_EQ(w.view().selectedRow, 0);

    ASSERT_TRUE(t.pickRow(0));
    ASSERT_EQ(w.view().focus, WidgetId::None);
    t.key(Key::Delete);
    ASSERT_EQ(w.files().entries().size(), 2u);
    EXPECT_EQ(w.files().entries()[0].name, L"k100.txt");
    EXPECT_EQ(w.files().entries()[1].name, L"k101.txt");
    EXPECT_EQ(w.files().entries()[1].index, 1);
    EXPECT_EQ(w.view().selectedRow, -1);
    t.key(Key::Delete);  // no selection
    EXPECT_EQ(w.files().entries().size(), 2u);
}

TEST(Keyboard, CtrlShiftAClearsEvenFromAField) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.addFiles(30);
    t.focus(WidgetId::TemplateEdit);
    t.type(L"abc");
    ASSERT_TRUE(t.pickRow(1));
    w.onWheel(-WheelNotch);
    ASSERT_GT(w.view().scrollY, 0);
    t.key(Key::A, true, true);
    EXPECT_TRUE(w.files().entries().empty());
    EXPECT_TRUE(w.files().keys().empty());
    EXPECT_EQ(w.view().selectedRow, -1);
    EXPECT_EQ(w.view().scrollY, 0);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"abc");
    // Ctrl+A alone selects the field's text.
    t.focus(WidgetId::TemplateEdit);
    t.key(Key::A, true);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).anchor, 0);
    // Clearing an empty list repaints nothing.
    const int before = t.host.invalidations;
    w.clearList();
    EXPECT_EQ(t.host.invalidations, before);
}

TEST(Keyboard, EscapeF5AndEnter) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.key(Key::Escape);
    EXPECT_EQ(w.lastRun(), nullptr);  // nothing to cancel
    w.onAccessKey(Key::B);
    ASSERT_EQ(t.host.boxes.size(), 1u);  // empty list
    t.addFiles(2);
    // A host that paints in frames: the preview of a change waits for the
    // frame, and F5 makes it now.
    t.host.framesPaced = true;
    t.focus(WidgetId::TemplateEdit);
    t.type(L"S*");
    ASSERT_TRUE(w.previewOwed());
    EXPECT_EQ(w.preview()[0].newName, L"k100.txt");
    t.key(Key::F5);
    EXPECT_FALSE(w.previewOwed());
    EXPECT_EQ(w.preview()[0].newName, L"Sk100.txt");

    // Enter in a field commits it and starts nothing.
    t.key(Key::A, true);
    t.type(L"R*");
    ASSERT_TRUE(w.previewOwed());
    t.key(Key::Enter);
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.lastRun(), nullptr);
    EXPECT_FALSE(w.previewOwed());
    EXPECT_EQ(w.preview()[0].newName, L"Rk100.txt");
    EXPECT_EQ(w.view().focus, WidgetId::TemplateEdit);

    // The start button's access key starts the run with the text just
    // typed, its preview still owed.
    t.key(Key::A, true);
    t.type(L"R*");
    ASSERT_TRUE(w.previewOwed());
    w.onAccessKey(Key::B);
    ASSERT_TRUE(w.running());
    EXPECT_EQ(w.lastRun()->plan().size(), 2u);
    EXPECT_EQ(w.lastRun()->plan()[0].target, t.dir.wat("Rk100.txt"));  // planned with it
    w.onAccessKey(Key::B);  // a second start while running does nothing
    EXPECT_EQ(t.host.boxes.size(), 1u);
    t.key(Key::Escape);
    EXPECT_TRUE(w.lastRun()->cancelled());
    w.onTimer(RunTimer);
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.lastRun()->done(), 0);
    EXPECT_TRUE(t.dir.exists("k100.txt"));
}

}  // namespace
}  // namespace zv::test
