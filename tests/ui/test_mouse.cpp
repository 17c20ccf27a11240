#include <gtest/gtest.h>

#include "fakes.h"
#include "support/temp_dir.h"
#include "ui/theme.h"

namespace zv::test {
namespace {

bool samePalette(const Palette& a, const Palette& b) {
    auto eq = [](const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    return eq(a.background, b.background) && eq(a.surface, b.surface) && eq(a.text, b.text) &&
           eq(a.accent, b.accent) && eq(a.border, b.border) && eq(a.successTint, b.successTint) && a.dark == b.dark;
}

// A window listing n real files named f00.txt, f01.txt, …
struct ListFixture : WindowFixture {
    TempDir dir;
    explicit ListFixture(int n) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%02d.txt", i);
            dir.write(name, std::to_string(i));
            paths.push_back(dir.wat(name));
        }
        win.addPaths(paths);
    }
};

TEST(Mouse, ClickActsOnlyOnReleaseOverThePressedElement) {
    WindowFixture t;
    MainWindow& w = t.win;
    const RectF pad = t.rect(WidgetId::PadCheck);
    w.onMouseDown(t.cx(pad), t.cy(pad));
    EXPECT_FALSE(w.rules().padDigits);  // nothing on press
    EXPECT_TRUE(w.view().pressed);
    EXPECT_EQ(w.view().pressedId, WidgetId::PadCheck);
    w.onMouseMove(t.cx(pad), int(pad.y + pad.h + 3));
    w.onMouseUp(t.cx(pad), int(pad.y + pad.h + 3));
    EXPECT_FALSE(w.rules().padDigits);
    EXPECT_FALSE(w.view().pressed);
    EXPECT_EQ(w.view().pressedId, WidgetId::None);

    t.click(WidgetId::PadCheck);
    EXPECT_TRUE(w.rules().padDigits);

    // Start pressed, released on Remove: nothing (the empty-list box would show).
    const RectF start = t.rect(WidgetId::StartButton), remove = t.rect(WidgetId::RemoveButton);
    w.onMouseDown(t.cx(start), t.cy(start));
    w.onMouseUp(t.cx(remove), t.cy(remove));
    EXPECT_TRUE(t.host.boxes.empty());
    t.click(WidgetId::StartButton);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text, L"文件列表为空，请先添加需要重命名的文件。");
    EXPECT_EQ(t.host.boxes[0].caption, L"Tolvane");
    EXPECT_EQ(t.host.boxes[0].icon, MessageIcon::Information);

    // A release without a press does nothing.
    w.onMouseUp(t.cx(pad), t.cy(pad));
    EXPECT_TRUE(w.rules().padDigits);
}

TEST(Mouse, CheckboxesAndRadiosWriteTheRules) {
    struct Case {
        Page page;
        WidgetId id;
        bool RuleSettings::*member;
    };
    const Case cases[] = {
        {Page::Whole, WidgetId::PadCheck, &RuleSettings::padDigits},
        {Page::Whole, WidgetId::ExtensionCheck, &RuleSettings::includeExtension},
        {Page::Replace, WidgetId::IgnoreCaseCheck, &RuleSettings::ignoreCase},
        {Page::Replace, WidgetId::FirstOnlyCheck, &RuleSettings::firstOnly},
        {Page::Replace, WidgetId::RegexCheck, &RuleSettings::useRegex},
        {Page::Add, WidgetId::InsertCheck, &RuleSettings::insertEnabled},
        {Page::Delete, WidgetId::RangeCheck, &RuleSettings::rangeEnabled},
    };
    for (const auto& c : cases) {
        WindowFixture t;
        SCOPED_TRACE(toInt(c.id));
        t.win.switchPage(c.page);
        const bool before = t.win.rules().*c.member;
        t.click(c.id);
        EXPECT_NE(t.win.rules().*c.member, before);
        t.click(c.id);
        EXPECT_EQ(t.win.rules().*c.member, before);
    }

    WindowFixture t;
    const RuleSettings& r = t.win.rules();
    t.click(WidgetId::AutoResolveCheck);
    EXPECT_EQ(r.conflictPolicy, ConflictPolicy::AutoNumber);
    t.click(WidgetId::AutoResolveCheck);
    EXPECT_EQ(r.conflictPolicy, ConflictPolicy::Skip);

    // Letter codes bring back the remembered letter case.
    t.click(WidgetId::LetterCheck);
    EXPECT_TRUE(r.letterCodes);
    EXPECT_TRUE(r.lowerLetters);
    t.click(WidgetId::UpperRadio);
    EXPECT_FALSE(r.lowerLetters);
    t.click(WidgetId::LetterCheck);
    EXPECT_FALSE(r.letterCodes);
    t.click(WidgetId::LowerRadio);  // hidden now: no effect
    EXPECT_FALSE(r.lowerLetters);
    t.click(WidgetId::LetterCheck);
    EXPECT_FALSE(r.lowerLetters);
    t.click(WidgetId::LowerRadio);
    EXPECT_TRUE(r.lowerLetters);
}

TEST(Mouse, PressPlacesTheCaret) {
    WindowFixture t;
    MainWindow& w = t.win;
    w.setField(WidgetId::TemplateEdit, TextField{L"abcdef", 6, -1});
    const RectF r = t.rect(WidgetId::TemplateEdit);
    struct Case {
        int x;
        int32_t caret;
    };
    // 10-pixel inset, 7 pixels per unit.
    const Case cases[] = {{int(r.x) + 1, 0}, {int(r.x) + 10, 0}, {t.textX(WidgetId::TemplateEdit, 2), 2},
                          {t.textX(WidgetId::TemplateEdit, 3) + 3, 3}, {int(r.x + r.w) - 1, 6}};
    for (const auto& c : cases) {
        w.onMouseDown(c.x, t.cy(r));
        EXPECT_EQ(w.view().focus, WidgetId::TemplateEdit);
        EXPECT_EQ(w.field(WidgetId::TemplateEdit).caret, c.caret) << c.x;
        EXPECT_EQ(w.field(WidgetId::TemplateEdit).anchor, -1);
        EXPECT_EQ(w.view().dragAnchor, c.caret);
        EXPECT_TRUE(t.host.captured);
        w.onMouseUp(c.x, t.cy(r));
        EXPECT_FALSE(t.host.captured);
        EXPECT_EQ(w.view().dragAnchor, -1);
    }
    // The vertical position inside the box does not matter.
    w.onMouseDown(t.textX(WidgetId::TemplateEdit, 4), int(r.y));
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).caret, 4);
    w.onMouseUp(0, 0);
}

TEST(Mouse, DragSelectsAndReturningToThePressPointSelectsNothing) {
    WindowFixture t;
    MainWindow& w = t.win;
    w.setField(WidgetId::FindEdit, TextField{L"0123456789", 10, -1});
    w.switchPage(Page::Replace);
    const int y = t.cy(t.rect(WidgetId::FindEdit));
    w.onMouseDown(t.textX(WidgetId::FindEdit, 3), y);
    w.onMouseMove(t.textX(WidgetId::FindEdit, 6), y + 40);  // off the box vertically
    EXPECT_EQ(w.field(WidgetId::FindEdit).caret, 6);
    EXPECT_EQ(w.field(WidgetId::FindEdit).anchor, 3);
    w.onMouseMove(t.textX(WidgetId::FindEdit, 3), y);
    EXPECT_EQ(w.field(WidgetId::FindEdit).caret, 3);
    EXPECT_EQ(w.field(WidgetId::FindEdit).anchor, -1);

    // Past the window's left edge (captured): the selection reaches the start.
    w.onMouseMove(-40, y);
    EXPECT_EQ(w.field(WidgetId::FindEdit).caret, 0);
    EXPECT_EQ(w.field(WidgetId::FindEdit).anchor, 3);
    w.onMouseUp(-40, y);
    EXPECT_EQ(w.view().dragAnchor, -1);
    EXPECT_FALSE(t.host.captured);
    // Moving after the release selects nothing more.
    w.onMouseMove(t.textX(WidgetId::FindEdit, 9), y);
    EXPECT_EQ(w.field(WidgetId::FindEdit).caret, 0);
    EXPECT_EQ(w.field(WidgetId::FindEdit).anchor, 3);
    // Past the right edge of the window: the end.
    w.onMouseDown(t.textX(WidgetId::FindEdit, 5), y);
    w.onMouseMove(5000, y);
    EXPECT_EQ(w.field(WidgetId::FindEdit).caret, 10);
    EXPECT_EQ(w.field(WidgetId::FindEdit).anchor, 5);
    w.onMouseUp(5000, y);
}

TEST(Mouse, PressingAnotherFieldCommitsAndMovesTheFocus) {
    TempDir dir;
    dir.write("a.txt", "a");
    WindowFixture t;
    MainWindow& w = t.win;
    w.addPaths({dir.wat("a.txt")});
    t.focus(WidgetId::TemplateEdit);
    t.type(L"N_*");
    EXPECT_EQ(w.preview()[0].newName, L"N_a.txt");
    t.focus(WidgetId::StartNum);
    EXPECT_EQ(w.view().focus, WidgetId::StartNum);
    EXPECT_TRUE(w.view().caretVisible);
    t.key(Key::End);
    t.type(L"0");
    // A press on a check box takes the focus there too, and commits the field.
    t.click(WidgetId::PadCheck);
    EXPECT_EQ(w.view().focus, WidgetId::PadCheck);
    EXPECT_EQ(w.rules().startNumber, 10);
    EXPECT_FALSE(w.view().focusShown);  // no ring for a press
}

TEST(Mouse, HoverFollowsTheMouseAndLeaving) {
    WindowFixture t;
    MainWindow& w = t.win;
    const RectF add = t.rect(WidgetId::AddButton);
    w.onMouseMove(t.cx(add), t.cy(add));
    EXPECT_EQ(w.view().hover, WidgetId::AddButton);
    const int before = t.host.invalidations;
    w.onMouseMove(t.cx(add) + 1, t.cy(add));
    EXPECT_EQ(t.host.invalidations, before);  // same element: no repaint
    w.onMouseLeave();
    EXPECT_EQ(w.view().hover, WidgetId::None);
    w.onMouseMove(-101, 300);
    EXPECT_EQ(w.view().hover, WidgetId::None);
}

TEST(Mouse, CaseList) {
    TempDir dir;
    dir.write("Photo.JPG", "p");
    WindowFixture t;
    MainWindow& w = t.win;
    w.addPaths({dir.wat("Photo.JPG")});
    const RectF combo = t.rect(WidgetId::CaseCombo);

    // Open on press; a press on the box itself only closes.
    w.onMouseDown(t.cx(combo), t.cy(combo));
    EXPECT_TRUE(w.view().caseListOpen);
    w.onMouseUp(t.cx(combo), t.cy(combo));
    EXPECT_TRUE(w.view().caseListOpen);
    // Nine choices do not fit below the box: the list opens upward.
    const int top = 416 - 204 - 4;
    EXPECT_FLOAT_EQ(w.view().comboDropRect.y, top);
    w.onMouseMove(150, top + 2 + 22 * 2 + 5);
    EXPECT_EQ(w.view().caseListHover, 2);
    w.onMouseDown(t.cx(combo), t.cy(combo));
    w.onMouseUp(t.cx(combo), t.cy(combo));
    EXPECT_FALSE(w.view().caseListOpen);
    EXPECT_EQ(w.rules().casePolicy, CasePolicy::KeepCase);
    EXPECT_FLOAT_EQ(w.view().comboDropRect.h, 0);

    // The fourth row lower-cases name and extension.
    w.onMouseDown(t.cx(combo), t.cy(combo));
    w.onMouseUp(t.cx(combo), t.cy(combo));
    const int row3 = top + 2 + 22 * 3 + 10;
    w.onMouseDown(150, row3);
    w.onMouseUp(150, row3);
    EXPECT_FALSE(w.view().caseListOpen);
    EXPECT_EQ(w.rules().casePolicy, CasePolicy::LowerBoth);
    EXPECT_EQ(w.preview()[0].newName, L"photo.jpg");
    // The last row lies over the extension checkbox: the release there,
    // after the list closed, does not click the checkbox.
    w.onMouseDown(t.cx(combo), t.cy(combo));
    w.onMouseUp(t.cx(combo), t.cy(combo));
    const int row8 = top + 2 + 22 * 8 + 11;
    ASSERT_EQ(w.hitTest(150, row8), WidgetId::CaseCombo);
    w.onMouseDown(150, row8);
    w.onMouseUp(150, row8);
    EXPECT_EQ(w.rules().casePolicy, CasePolicy::SentenceStem);
    EXPECT_EQ(w.preview()[0].newName, L"Photo.JPG");
    EXPECT_FALSE(w.rules().includeExtension);

    // A press on a tab closes the list and switches the page in one click.
    w.onMouseDown(t.cx(combo), t.cy(combo));
    w.onMouseUp(t.cx(combo), t.cy(combo));
    t.click(WidgetId::TabAdd);
    EXPECT_FALSE(w.view().caseListOpen);
    EXPECT_EQ(w.view().page, Page::Add);

    // A press elsewhere (on a checkbox) closes the list and clicks the checkbox.
    t.click(WidgetId::TabWhole);
    w.onMouseDown(t.cx(combo), t.cy(combo));
    w.onMouseUp(t.cx(combo), t.cy(combo));
    t.click(WidgetId::AutoResolveCheck);
    EXPECT_FALSE(w.view().caseListOpen);
    EXPECT_EQ(w.rules().conflictPolicy, ConflictPolicy::AutoNumber);
}

TEST(Mouse, ListSelectionAndHeaders) {
    ListFixture t(5);
    MainWindow& w = t.win;
    const RectF body = w.layout().listBodyRect;
    t.click(int(body.x) + 100, int(body.y) + 32 + 5);
    EXPECT_EQ(w.view().selectedRow, 1);
    t.click(int(body.x) + 100, int(body.y) + 32 * 5 + 1);  // below the last row
    EXPECT_EQ(w.view().selectedRow, -1);
    {
        // Scrolled by a notch: the press lands on row (96 + 30) / 32 = 3.
        ListFixture longer(30);
        longer.win.onWheel(-WheelNotch);
        ASSERT_EQ(longer.win.view().scrollY, 96);
        longer.click(int(body.x) + 100, int(body.y) + 30);
        EXPECT_EQ(longer.win.view().selectedRow, 3);
    }

    const RectF header = w.layout().listHeaderRect;
    const int hy = int(header.y) + 10;
    t.click(int(header.x) + 100, hy);
    EXPECT_EQ(w.files().sortColumn(), 0);
    EXPECT_TRUE(w.files().sortAscending());
    t.click(int(header.x) + 100, hy);
    EXPECT_FALSE(w.files().sortAscending());
    EXPECT_EQ(w.files().entries()[size_t(w.files().displayOrder()[0])].name, L"f04.txt");
    t.click(int(header.x) + 300, hy);
    EXPECT_EQ(w.files().sortColumn(), 1);
    EXPECT_TRUE(w.files().sortAscending());
    t.click(int(header.x) + 500, hy);
    EXPECT_EQ(w.files().sortColumn(), 2);
    t.click(int(header.x) + 20, hy);  // the number column sorts nothing
    EXPECT_EQ(w.files().sortColumn(), 2);
    EXPECT_TRUE(w.files().sortAscending());
}

TEST(Mouse, Wheel) {
    {
        WindowFixture t;
        t.win.onWheel(-120);
        EXPECT_EQ(t.win.view().scrollY, 0);
    }
    ListFixture t(30);
    MainWindow& w = t.win;
    ASSERT_FLOAT_EQ(w.layout().listBodyRect.h, 552);
    w.onWheel(-120);
    EXPECT_EQ(w.view().scrollY, 96);  // three rows a notch
    w.onWheel(-119);  // less than a notch: its share
    EXPECT_EQ(w.view().scrollY, 191);
    w.onWheel(-120 * 20);
    EXPECT_EQ(w.view().scrollY, 408);
    w.onWheel(240);
    EXPECT_EQ(w.view().scrollY, 216);
    w.onWheel(120 * 50);
    EXPECT_EQ(w.view().scrollY, 0);
}

TEST(Mouse, RangeSwitchedOffTakesTheFocusAway) {
    WindowFixture t;
    MainWindow& w = t.win;
    w.switchPage(Page::Delete);
    t.click(WidgetId::RangeCheck);
    t.focus(WidgetId::RangeCountNum);
    ASSERT_EQ(w.view().focus, WidgetId::RangeCountNum);
    t.key(Key::End);
    t.type(L"4");
    EXPECT_EQ(w.rules().rangeCount, 14);
    t.click(WidgetId::RangeCheck);
    EXPECT_FALSE(w.rules().rangeEnabled);
    EXPECT_EQ(w.view().focus, WidgetId::RangeCheck);  // the press took it there
    EXPECT_EQ(w.rules().rangeCount, 14);
}

TEST(Mouse, HeaderButtonsAndTheme) {
    WindowFixture t;
    MainWindow& w = t.win;
    t.click(WidgetId::MinimizeButton);
    t.click(WidgetId::MaximizeButton);
    w.onMaximizedChanged(t.host.maximized);  // as the platform reports the new state
    t.click(WidgetId::MaximizeButton);
    t.click(WidgetId::CloseButton);
    EXPECT_EQ(t.host.windowCalls, (std::vector<std::string>{"minimize", "maximize", "restore", "close"}));

    EXPECT_FALSE(t.host.darkMode);
    t.click(WidgetId::ThemeButton);
    EXPECT_EQ(w.view().theme, ThemeMode::Dark);
    EXPECT_TRUE(w.palette().dark);
    EXPECT_TRUE(t.host.darkMode);
    EXPECT_TRUE(samePalette(w.palette(), makePalette(ThemeMode::Dark)));
    t.key(Key::T, true);
    EXPECT_EQ(w.view().theme, ThemeMode::Light);
    EXPECT_FALSE(t.host.darkMode);
    EXPECT_TRUE(samePalette(w.palette(), makePalette(ThemeMode::Light)));
}

TEST(Mouse, BarCancelWithoutARunDoesNothing) {
    WindowFixture t;
    t.click(WidgetId::CancelButton);
    EXPECT_EQ(t.win.lastRun(), nullptr);
    EXPECT_FALSE(t.win.running());
}

TEST(Mouse, AddButtonUsesTheDialog) {
    TempDir dir;
    dir.write("one.txt", "1");
    dir.write("two.txt", "2");
    WindowFixture t;
    t.click(WidgetId::AddButton);
    EXPECT_EQ(t.host.dialogCalls, 1);
    EXPECT_TRUE(t.win.files().entries().empty());
    t.host.dialogResult = {dir.wat("two.txt"), dir.wat("one.txt"), dir.wat("missing.txt")};
    t.click(WidgetId::AddButton);
    ASSERT_EQ(t.win.files().entries().size(), 2u);
    EXPECT_EQ(t.win.files().entries()[0].name, L"two.txt");
    EXPECT_EQ(t.win.files().entries()[1].name, L"one.txt");
    t.key(Key::O, true);
    EXPECT_EQ(t.host.dialogCalls, 3);
    EXPECT_EQ(t.win.files().entries().size(), 2u);
}

TEST(Mouse, DiagnosticsLines) {
    WindowFixture t;
    MainWindow& w = t.win;
    t.click(WidgetId::AddButton);
    EXPECT_TRUE(t.host.diagnostics.empty());
    w.setMouseDebug(true);
    t.click(20, 650);
    const RectF body = w.layout().listBodyRect;
    w.onMouseDown(20, 650);
    w.onMouseUp(int(body.x) + 5, int(body.y) + 5);
    // The first click, before the lines, focused the button already.
    EXPECT_EQ(t.host.diagnostics, (std::vector<std::string>{
                                      "mousedbg.txt: DOWN (20,650) -> 31\n",
                                      "mousedbg.txt: UP   (20,650) -> 31\n",
                                      "mousedbg.txt: DOWN (20,650) -> 31\n",
                                      "mousedbg.txt: UP   (346,81) -> 40\n",
                                  }));
    EXPECT_EQ(t.host.dialogCalls, 2);  // the first click only, and the logged click
    // Where the keyboard focus goes, in the same file: past the buttons an
    // empty list leaves nothing to do to the header, the rule sets' name first.
    t.key(Key::Tab);
    EXPECT_EQ(t.host.diagnostics.back(), "mousedbg.txt: FOCUS 45\n");
}

}  // namespace
}  // namespace zv::test
