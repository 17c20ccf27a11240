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
    w.field(WidgetId::StartNum).caret = 1;
    t.key(Key::Digit1, true);
    EXPECT_EQ(w.activePage, 0);
    EXPECT_EQ(w.focusId, WidgetId::StartNum);
    EXPECT_EQ(w.field(WidgetId::StartNum).caret, 1);
    t.key(Key::Digit3, true, true);  // Shift is not looked at
    EXPECT_EQ(w.activePage, 2);
    EXPECT_EQ(w.focusId, WidgetId::None);
    t.key(Key::Digit1, true);
    EXPECT_EQ(w.activePage, 0);
    EXPECT_EQ(w.focusId, WidgetId::None);
    t.key(Key::Digit5, true);
    EXPECT_EQ(w.activePage, 4);
    t.key(Key::Digit6, true);
    EXPECT_EQ(w.activePage, 4);
    t.key(Key::Digit2);  // without Ctrl: nothing
    EXPECT_EQ(w.activePage, 4);
}

TEST(Keyboard, TabRing) {
    struct Case {
        WidgetId from;
        bool range;
        WidgetId to;
        int32_t page;
    };
    const Case cases[] = {
        {WidgetId::TemplateEdit, false, WidgetId::StartNum, 0},
        {WidgetId::DigitsNum, false, WidgetId::FindEdit, 1},
        {WidgetId::ReplaceEdit, false, WidgetId::PrefixEdit, 2},
        {WidgetId::InsertTextEdit, false, WidgetId::DeleteTextEdit, 3},
        {WidgetId::InsertTextEdit, true, WidgetId::RangeStartNum, 3},
        {WidgetId::RangeStartNum, true, WidgetId::RangeCountNum, 3},
        {WidgetId::DeleteTextEdit, false, WidgetId::TemplateEdit, 0},
        {WidgetId::DeleteTextEdit, true, WidgetId::TemplateEdit, 0},
    };
    for (const auto& c : cases) {
        for (bool shift : {false, true}) {
            KeyFixture t;
            SCOPED_TRACE(toInt(c.from));
            t.win.uiRules.rangeEnabled = c.range;
            t.win.focusId = c.from;
            t.key(Key::Tab, false, shift);
            EXPECT_EQ(t.win.focusId, c.to);
            // The page that shows the field comes with it.
            EXPECT_EQ(t.win.activePage, c.page);
        }
    }
}

TEST(Keyboard, TabCommitsTheFieldLeftAndKeepsCarets) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.key(Key::Tab);  // nothing focused: nothing happens
    EXPECT_EQ(w.focusId, WidgetId::None);
    t.focus(WidgetId::TemplateEdit);
    t.type(L"ab");
    w.field(WidgetId::StartNum).caret = 0;
    t.key(Key::Tab);
    EXPECT_EQ(w.focusId, WidgetId::StartNum);
    EXPECT_EQ(w.field(WidgetId::StartNum).caret, 0);
    EXPECT_EQ(w.uiRules.nameTemplate, L"ab");
    EXPECT_TRUE(w.caretVisible);
}

TEST(Keyboard, ListSelectionWithUpAndDown) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.key(Key::Down);  // empty list
    EXPECT_EQ(w.selectedRow, -1);
    t.addFiles(30);
    t.key(Key::Up);
    EXPECT_EQ(w.selectedRow, 0);
    t.key(Key::Up);
    EXPECT_EQ(w.selectedRow, 0);
    w.selectedRow = -1;
    t.key(Key::Down);
    EXPECT_EQ(w.selectedRow, 0);
    while (w.selectedRow < 17) t.key(Key::Down);
    EXPECT_EQ(w.scrollY, 17 * 32 + 32 - 552);
    EXPECT_EQ(w.scrollY, 24);
    while (w.selectedRow < 29) t.key(Key::Down);
    t.key(Key::Down);
    EXPECT_EQ(w.selectedRow, 29);
    EXPECT_EQ(w.scrollY, 408);
    // Up to a row above the view scrolls it to the top of that row.
    w.selectedRow = 3;
    t.key(Key::Up);
    EXPECT_EQ(w.scrollY, 64);
}

TEST(Keyboard, DeleteActsOnTheFieldOrTheList) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.addFiles(3);
    w.list.chooseSortColumn(0);
    w.list.chooseSortColumn(0);  // descending: row 0 shows k102
    w.refreshPreview();
    t.focus(WidgetId::TemplateEdit);
    t.type(L"xy");
    w.selectedRow = 0;
    t.key(Key::Delete);
    t.key(Key::Back);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"x");
    EXPECT_EQ(w.list.entries.size(), 3u);
    t.key(Key::Up);  // goes to the field, not the list
    EXPECT_EQ(w.selectedRow, 0);

    t.key(Key::Digit5, true);
    t.key(Key::Digit1, true);
    ASSERT_EQ(w.focusId, WidgetId::None);
    t.key(Key::Delete);
    ASSERT_EQ(w.list.entries.size(), 2u);
    EXPECT_EQ(w.list.entries[0].name, L"k100.txt");
    EXPECT_EQ(w.list.entries[1].name, L"k101.txt");
    EXPECT_EQ(w.list.entries[1].index, 1);
    EXPECT_EQ(w.selectedRow, -1);
    t.key(Key::Delete);  // no selection
    EXPECT_EQ(w.list.entries.size(), 2u);
}

TEST(Keyboard, CtrlShiftAClearsEvenFromAField) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.addFiles(3);
    t.focus(WidgetId::TemplateEdit);
    t.type(L"abc");
    w.scrollY = 10;
    w.selectedRow = 1;
    t.key(Key::A, true, true);
    EXPECT_TRUE(w.list.entries.empty());
    EXPECT_TRUE(w.list.pathKeys.empty());
    EXPECT_EQ(w.selectedRow, -1);
    EXPECT_EQ(w.scrollY, 0);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"abc");
    // Ctrl+A alone selects the field's text.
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
    EXPECT_FALSE(w.cancelRequested);
    t.key(Key::Enter);
    ASSERT_EQ(t.host.boxes.size(), 1u);  // empty list
    t.addFiles(2);
    w.list.entries[0].newName = L"stale";
    t.key(Key::F5);
    EXPECT_EQ(w.list.entries[0].newName, L"k100.txt");

    // Enter while typing starts the run with the text committed.
    t.focus(WidgetId::TemplateEdit);
    w.field(WidgetId::TemplateEdit) = TextField{L"R*", 2, -1};  // not committed yet
    t.key(Key::Enter);
    ASSERT_TRUE(w.running);
    EXPECT_EQ(w.plan.size(), 2u);
    EXPECT_EQ(w.plan[0].target, t.dir.wat("Rk100.txt"));  // planned with it
    t.key(Key::Enter);  // a second start while running does nothing
    EXPECT_EQ(t.host.boxes.size(), 1u);
    t.key(Key::Escape);
    EXPECT_TRUE(w.cancelRequested);
    w.onTimer(RunTimer);
    EXPECT_FALSE(w.running);
    EXPECT_EQ(w.nextStep, 0);
    EXPECT_TRUE(t.dir.exists("k100.txt"));
}

}  // namespace
}  // namespace zv::test
