#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fakes.h"
#include "ui/token_menu.h"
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

// Every stop Tab reaches from where the focus is, in order, once round.
std::vector<WidgetId> tabRound(KeyFixture& t, bool backwards) {
    std::vector<WidgetId> seen;
    for (int i = 0; i < 60; ++i) {
        t.key(Key::Tab, false, backwards);
        if (!seen.empty() && t.win.view().focus == seen.front()) break;
        seen.push_back(t.win.view().focus);
    }
    return seen;
}

TEST(Keyboard, TabReachesEveryControlAndShiftTabGoesBack) {
    using W = WidgetId;
    const std::vector<W> tabs = {W::TabWhole, W::TabReplace, W::TabAdd, W::TabDelete, W::TabAbout};
    const std::vector<W> list = {W::HeaderOriginal, W::HeaderPreview, W::HeaderResult, W::FileList};
    struct Case {
        const char* what;
        Page page;
        int files;
        bool letters, range;
        std::vector<W> pageStops;
        std::vector<W> bar;
    };
    const std::vector<W> fullBar = {W::AddButton, W::RemoveButton, W::ClearButton, W::StartButton};
    const Case cases[] = {
        {"whole, empty list", Page::Whole, 0, false, false,
         {W::TemplateEdit, W::StartNum, W::StepNum, W::DigitsNum, W::PadCheck, W::LetterCheck, W::ExtensionCheck,
          W::CaseCombo, W::AutoResolveCheck, W::TokenMenu},
         {W::AddButton}},
        {"whole, letter codes", Page::Whole, 2, true, false,
         {W::TemplateEdit, W::StartNum, W::StepNum, W::DigitsNum, W::PadCheck, W::LetterCheck, W::LowerRadio,
          W::UpperRadio, W::ExtensionCheck, W::CaseCombo, W::AutoResolveCheck, W::TokenMenu},
         fullBar},
        {"replace", Page::Replace, 2, false, false,
         {W::FindEdit, W::ReplaceEdit, W::IgnoreCaseCheck, W::FirstOnlyCheck, W::RegexCheck}, fullBar},
        {"add", Page::Add, 0, false, false,
         {W::PrefixEdit, W::SuffixEdit, W::InsertCheck, W::InsertPosNum, W::InsertTextEdit}, {W::AddButton}},
        // The text field stands above the range switch.
        {"delete, range off", Page::Delete, 0, false, false, {W::DeleteTextEdit, W::RangeCheck}, {W::AddButton}},
        {"delete, range on", Page::Delete, 0, false, true,
         {W::DeleteTextEdit, W::RangeCheck, W::RangeStartNum, W::RangeCountNum}, {W::AddButton}},
        {"about", Page::About, 0, false, false, {}, {W::AddButton}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyFixture t;
        t.addFiles(c.files);
        t.changeRules([&](RuleSettings& r) {
            r.letterCodes = c.letters;
            r.rangeEnabled = c.range;
        });
        t.win.switchPage(c.page);
        std::vector<W> expected = tabs;
        expected.insert(expected.end(), c.pageStops.begin(), c.pageStops.end());
        expected.insert(expected.end(), list.begin(), list.end());
        expected.insert(expected.end(), c.bar.begin(), c.bar.end());
        // Then the header left to right: the rule sets, the theme.
        expected.push_back(W::RuleSetName);
        expected.push_back(W::RuleSetMenu);
        expected.push_back(W::ThemeButton);

        EXPECT_EQ(tabRound(t, false), expected);
        EXPECT_EQ(t.win.view().page, c.page);  // a round ends on the page it began on
        // From nothing focused Shift+Tab starts at the end and walks back.
        t.win.setFocus(W::None);
        std::vector<W> back = tabRound(t, true);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected);
        // One step each way comes back to where it started.
        t.win.setFocus(expected[6]);
        t.key(Key::Tab);
        t.key(Key::Tab, false, true);
        EXPECT_EQ(t.win.view().focus, expected[6]);
        EXPECT_TRUE(t.win.view().focusShown);
    }
}

TEST(Keyboard, FocusedControlsTakeSpaceEnterAndArrows) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.addFiles(3);
    // Space toggles a check box.
    for (int i = 0; i < 60 && w.view().focus != WidgetId::PadCheck; ++i) t.key(Key::Tab);
    ASSERT_EQ(w.view().focus, WidgetId::PadCheck);
    const bool pad = w.rules().padDigits;
    t.key(Key::Space);
    w.onChar(L' ');  // the space's character goes nowhere
    EXPECT_EQ(w.rules().padDigits, !pad);
    EXPECT_EQ(w.editor().fields.count(WidgetId::PadCheck), 0u);
    t.key(Key::Space);
    EXPECT_EQ(w.rules().padDigits, pad);
    // Switched on from the keyboard, the letter codes' options join the round.
    t.key(Key::Tab);
    ASSERT_EQ(w.view().focus, WidgetId::LetterCheck);
    t.key(Key::Space);
    t.key(Key::Tab);
    t.key(Key::Tab);
    ASSERT_EQ(w.view().focus, WidgetId::UpperRadio);
    t.key(Key::Space);
    EXPECT_FALSE(w.rules().lowerLetters);

    // Enter or Space on a tab shows its page and keeps the focus there;
    // Left and Right go to the next tab round.
    w.setFocus(WidgetId::TabAdd);
    t.key(Key::Enter);
    EXPECT_EQ(w.view().page, Page::Add);
    EXPECT_EQ(w.view().focus, WidgetId::TabAdd);
    t.key(Key::Right);
    EXPECT_EQ(w.view().page, Page::Delete);
    EXPECT_EQ(w.view().focus, WidgetId::TabDelete);
    w.setFocus(WidgetId::TabWhole);
    t.key(Key::Left);
    EXPECT_EQ(w.view().focus, WidgetId::TabAbout);
    EXPECT_EQ(w.view().page, Page::About);

    // Buttons and column headers act on Enter and Space.
    w.setFocus(WidgetId::ThemeButton);
    t.key(Key::Space);
    EXPECT_EQ(w.view().theme, ThemeMode::Dark);
    w.setFocus(WidgetId::HeaderPreview);
    t.key(Key::Enter);
    EXPECT_EQ(w.files().sortColumn(), 1);
    ASSERT_TRUE(t.pickRow(0));
    EXPECT_EQ(w.view().focus, WidgetId::FileList);  // a press on the list gives it the keys
    w.setFocus(WidgetId::RemoveButton);
    t.key(Key::Enter);
    EXPECT_EQ(w.files().size(), 2u);
    w.setFocus(WidgetId::StartButton);
    t.key(Key::Space);
    EXPECT_NE(w.lastRun(), nullptr);
}

TEST(Keyboard, FocusedComboOpensAndChoosesWithKeys) {
    KeyFixture t;
    MainWindow& w = t.win;
    w.setFocus(WidgetId::CaseCombo);
    const CasePolicy before = w.rules().casePolicy;
    t.key(Key::Space);
    ASSERT_TRUE(w.view().caseListOpen);
    EXPECT_EQ(w.view().caseListHover, int32_t(before));
    t.key(Key::Down);
    t.key(Key::Escape);  // closes without choosing
    EXPECT_FALSE(w.view().caseListOpen);
    EXPECT_EQ(w.rules().casePolicy, before);

    t.key(Key::Down);  // opens too
    ASSERT_TRUE(w.view().caseListOpen);
    t.key(Key::End);
    t.key(Key::Up);
    t.key(Key::Enter);
    EXPECT_FALSE(w.view().caseListOpen);
    EXPECT_EQ(int32_t(w.rules().casePolicy), CasePolicyCount - 2);
    EXPECT_EQ(w.view().focus, WidgetId::CaseCombo);

    // Tab from the open list closes it and goes on, choosing nothing.
    t.key(Key::Enter);
    ASSERT_TRUE(w.view().caseListOpen);
    t.key(Key::Home);
    t.key(Key::Tab);
    EXPECT_FALSE(w.view().caseListOpen);
    EXPECT_EQ(w.view().focus, WidgetId::AutoResolveCheck);
    EXPECT_EQ(int32_t(w.rules().casePolicy), CasePolicyCount - 2);
}

TEST(Keyboard, FocusedTokenMenuInsertsAtTheTemplatesCaret) {
    KeyFixture t;
    MainWindow& w = t.win;
    t.focus(WidgetId::TemplateEdit);
    t.type(L"ab");
    t.key(Key::Left);
    w.setFocus(WidgetId::TokenMenu);
    t.key(Key::Enter);
    ASSERT_TRUE(w.view().tokenMenuOpen);
    t.key(Key::Escape);
    EXPECT_FALSE(w.view().tokenMenuOpen);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"ab");
    t.key(Key::Down);
    t.key(Key::Down);  // the second item
    t.key(Key::Space);
    EXPECT_FALSE(w.view().tokenMenuOpen);
    const std::wstring token = TokenMenuItems[1].token;
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"a" + token + L"b");
    EXPECT_EQ(w.view().focus, WidgetId::TemplateEdit);
}

TEST(Keyboard, TabCommitsTheFieldLeftAndKeepsCarets) {
    KeyFixture t;
    MainWindow& w = t.win;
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
    // Out of the last field onto a check box commits it too.
    t.key(Key::Tab);
    t.key(Key::Tab);
    ASSERT_EQ(w.view().focus, WidgetId::DigitsNum);
    t.key(Key::End);
    t.type(L"2");
    t.key(Key::Tab);
    EXPECT_EQ(w.view().focus, WidgetId::PadCheck);
    EXPECT_EQ(w.rules().digits, 32);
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
    ASSERT_TRUE(t.pickRow(1));
    t.focus(WidgetId::TemplateEdit);  // the selection stays; the keys go to the field
    t.key(Key::End);
    t.key(Key::Delete);
    t.key(Key::Back);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"x");
    EXPECT_EQ(w.files().entries().size(), 3u);
    t.key(Key::Up);  // goes to the field, not the list
    EXPECT_EQ(w.view().selectedRow, 1);

    // A press on the list gives it the keys, and the field is committed.
    ASSERT_TRUE(t.pickRow(0));
    ASSERT_EQ(w.view().focus, WidgetId::FileList);
    EXPECT_EQ(w.rules().nameTemplate, L"x");
    t.key(Key::Delete);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"x");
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
