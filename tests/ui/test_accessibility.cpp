#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/report.h"
#include "engine/texts.h"
#include "fakes.h"
#include "support/temp_dir.h"
#include "ui/accessibility.h"
#include "ui/paint_message_box.h"
#include "ui/paint_texts.h"
#include "ui/paint_window.h"
#include "ui/texts.h"
#include "ui/token_menu.h"

namespace zv::test {
namespace {

struct AccessFixture : WindowFixture {
    TempDir dir;
    WindowAccess access{win};

    void addFiles(const std::vector<std::string>& names) {
        std::vector<std::wstring> paths;
        for (const std::string& n : names) {
            dir.write(n, n);
            paths.push_back(dir.wat(n));
        }
        win.addPaths(paths);
    }
    static AccessKey widget(WidgetId id) { return {AccessPart::Widget, toInt(id)}; }
    AccessNode node(WidgetId id) const {
        const AccessTree t = access.tree();
        const AccessNode* n = t.find(widget(id));
        return n ? *n : AccessNode{};
    }
    bool has(WidgetId id) const { return access.tree().find(widget(id)) != nullptr; }
};

// The tree is the widget table as the window shows it: on every page each
// widget that is drawn there is one node, placed where the hit test finds it.
TEST(Accessibility, EveryShownWidgetIsANodeWhereTheHitTestFindsIt) {
    AccessFixture t;
    t.addFiles({"a.txt"});
    t.changeRules([](RuleSettings& r) {
        r.letterCodes = true;
        r.rangeEnabled = true;
    });
    for (int32_t page = 0; page < PageCount; ++page) {
        t.win.switchPage(Page(page));
        const AccessTree tree = t.access.tree();
        std::set<int32_t> seen;
        for (const AccessNode& n : tree.nodes) {
            if (n.key.part != AccessPart::Widget) continue;
            EXPECT_TRUE(seen.insert(n.key.a).second) << "twice: " << n.key.a;
            const WidgetId id = toWidgetId(n.key.a);
            if (id == WidgetId::FileList) continue;  // the table's node is the whole panel
            EXPECT_EQ(t.win.hitTest(int(n.bounds.x + n.bounds.w / 2), int(n.bounds.y + n.bounds.h / 2)), id)
                << "page " << page << " widget " << n.key.a;
        }
        for (const WidgetRow& row : WidgetTable) {
            const bool onPage = row.page == AnyPage || row.page == page;
            const bool expected = onPage && row.kind != WidgetKind::ColumnHeader;
            EXPECT_EQ(seen.count(toInt(row.id)) == 1, expected) << "page " << page << " widget " << toInt(row.id);
        }
    }
}

TEST(Accessibility, NamesAreTheLabelsThePainterShows) {
    AccessFixture t;
    const struct {
        WidgetId id;
        std::wstring name;
    } cases[] = {
        {WidgetId::TabWhole, uitext::TabLabels[0]},
        {WidgetId::TabAbout, uitext::TabLabels[4]},
        {WidgetId::TemplateEdit, painttext::NamingRule},
        {WidgetId::DigitsNum, painttext::DigitCount},
        {WidgetId::PadCheck, painttext::PadDigits},
        {WidgetId::CaseCombo, painttext::CaseLabel},
        {WidgetId::AddButton, uitext::ButtonLabels[0]},
        {WidgetId::StartButton, uitext::ButtonLabels[3]},
        {WidgetId::CancelButton, uitext::ButtonLabels[4]},
        {WidgetId::ThemeButton, painttext::ThemeToDark},
        {WidgetId::MaximizeButton, uitext::MaximizeName},
        {WidgetId::FileList, uitext::FileListName},
    };
    for (const auto& c : cases) EXPECT_EQ(t.node(c.id).name, c.name) << toInt(c.id);
    // Names that follow the window's state.
    t.win.onMaximizedChanged(true);
    t.win.toggleTheme();
    EXPECT_EQ(t.node(WidgetId::MaximizeButton).name, uitext::RestoreName);
    EXPECT_EQ(t.node(WidgetId::ThemeButton).name, painttext::ThemeToLight);
    // Every node that can be focused or acted on has a name.
    for (int32_t page = 0; page < PageCount; ++page) {
        t.win.switchPage(Page(page));
        for (const AccessNode& n : t.access.tree().nodes)
            if (n.has(StateFocusable) || n.action != AccessAction::None)
                EXPECT_FALSE(n.name.empty()) << int(n.key.part) << " " << n.key.a << " " << n.key.b;
    }
    EXPECT_EQ(t.node(WidgetId::StartButton).shortcut, L"Alt+B");
    EXPECT_EQ(t.node(WidgetId::ClearButton).shortcut, L"");
}

TEST(Accessibility, AccessKeysAreTheLettersInParentheses) {
    const struct {
        std::wstring label, key;
    } cases[] = {{L"添加(A)", L"Alt+A"}, {L"开始重命名(B)", L"Alt+B"}, {L"全部移除", L""}, {L"(", L""}, {L"x(AB)", L""}};
    for (const auto& c : cases) EXPECT_EQ(accessKeyOf(c.label), c.key) << c.label.size();
}

TEST(Accessibility, StatesFollowTheRulesAndTheList) {
    AccessFixture t;
    EXPECT_FALSE(t.node(WidgetId::StartButton).has(StateEnabled));  // nothing listed
    EXPECT_FALSE(t.has(WidgetId::LowerRadio));                      // hidden without letter codes
    t.addFiles({"a.txt"});
    EXPECT_TRUE(t.node(WidgetId::StartButton).has(StateEnabled));
    EXPECT_FALSE(t.node(WidgetId::CancelButton).has(StateEnabled));

    const bool pad = t.win.rules().padDigits;
    EXPECT_EQ(t.node(WidgetId::PadCheck).has(StateChecked), pad);
    ASSERT_TRUE(t.access.act(AccessFixture::widget(WidgetId::PadCheck)));
    EXPECT_EQ(t.win.rules().padDigits, !pad);
    EXPECT_EQ(t.node(WidgetId::PadCheck).has(StateChecked), !pad);

    t.changeRules([](RuleSettings& r) { r.letterCodes = true; r.lowerLetters = false; });
    EXPECT_TRUE(t.node(WidgetId::UpperRadio).has(StateChecked));
    EXPECT_FALSE(t.node(WidgetId::LowerRadio).has(StateChecked));
    ASSERT_TRUE(t.access.act(AccessFixture::widget(WidgetId::LowerRadio)));
    EXPECT_TRUE(t.win.rules().lowerLetters);

    // The range fields are there but off until the range is on.
    t.win.switchPage(Page::Delete);
    EXPECT_FALSE(t.node(WidgetId::RangeStartNum).has(StateEnabled));
    EXPECT_FALSE(t.access.insertText(AccessFixture::widget(WidgetId::RangeStartNum), 0, L"4"));
    ASSERT_TRUE(t.access.act(AccessFixture::widget(WidgetId::RangeCheck)));
    EXPECT_TRUE(t.node(WidgetId::RangeStartNum).has(StateEnabled));

    // The selected tab is the page shown.
    EXPECT_TRUE(t.node(WidgetId::TabDelete).has(StateSelected));
    EXPECT_FALSE(t.node(WidgetId::TabWhole).has(StateSelected));
    ASSERT_TRUE(t.access.act(AccessFixture::widget(WidgetId::TabReplace)));
    EXPECT_EQ(t.win.view().page, Page::Replace);
    EXPECT_TRUE(t.node(WidgetId::TabReplace).has(StateSelected | StateFocused));
}

TEST(Accessibility, TheFocusIsTheWindowsKeyboardFocus) {
    AccessFixture t;
    t.addFiles({"a.txt", "b.txt"});
    EXPECT_EQ(t.access.tree().focus.part, AccessPart::Root);
    t.key(Key::Tab);
    EXPECT_EQ(t.access.tree().focus, AccessFixture::widget(WidgetId::TabWhole));
    EXPECT_TRUE(t.node(WidgetId::TabWhole).has(StateFocused));
    t.win.setFocus(WidgetId::HeaderPreview);
    EXPECT_EQ(t.access.tree().focus, (AccessKey{AccessPart::Header, 2}));
    // In the list the selected row speaks, by its name cell.
    t.win.setFocus(WidgetId::FileList);
    EXPECT_EQ(t.access.tree().focus, AccessFixture::widget(WidgetId::FileList));
    t.key(Key::Down);
    EXPECT_EQ(t.access.tree().focus, (AccessKey{AccessPart::Cell, 0, 1}));
    EXPECT_TRUE(t.access.cell(0, 1).has(StateFocused | StateSelected));
    EXPECT_TRUE(t.access.cell(0, 3).has(StateSelected));
    EXPECT_FALSE(t.access.cell(0, 3).has(StateFocused));
    // An open case list: the item under the keys.
    t.win.setFocus(WidgetId::CaseCombo);
    t.key(Key::Enter);
    t.key(Key::Down);
    const AccessKey item = t.access.tree().focus;
    EXPECT_EQ(item.part, AccessPart::Item);
    EXPECT_EQ(item.b, t.win.view().caseListHover);
    EXPECT_TRUE(t.node(WidgetId::CaseCombo).has(StateExpanded));
    // A text field through the model takes the focus.
    ASSERT_TRUE(t.access.focus(AccessFixture::widget(WidgetId::StepNum)));
    EXPECT_EQ(t.win.view().focus, WidgetId::StepNum);
}

TEST(Accessibility, ItemsAreChosenAsTheKeysChooseThem) {
    AccessFixture t;
    t.addFiles({"Ab.txt"});
    ASSERT_TRUE(t.access.act({AccessPart::Item, toInt(WidgetId::CaseCombo), 4}));
    EXPECT_EQ(int32_t(t.win.rules().casePolicy), 4);
    EXPECT_FALSE(t.win.view().caseListOpen);
    const AccessTree tree = t.access.tree();
    const AccessNode* chosen = tree.find({AccessPart::Item, toInt(WidgetId::CaseCombo), 4});
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->has(StateSelected));
    EXPECT_EQ(chosen->name, casePolicyText(4));

    t.win.setField(WidgetId::TemplateEdit, {L"x", 1, -1});
    ASSERT_TRUE(t.access.act({AccessPart::Item, toInt(WidgetId::TokenMenu), 5}));
    EXPECT_EQ(t.win.field(WidgetId::TemplateEdit).text, std::wstring(L"x") + TokenMenuItems[5].token);
    EXPECT_FALSE(t.win.view().tokenMenuOpen);

    // The combo's own press opens and closes its list.
    ASSERT_TRUE(t.access.act(AccessFixture::widget(WidgetId::CaseCombo)));
    EXPECT_TRUE(t.win.view().caseListOpen);
    ASSERT_TRUE(t.access.act(AccessFixture::widget(WidgetId::CaseCombo)));
    EXPECT_FALSE(t.win.view().caseListOpen);
}

TEST(Accessibility, EditingGoesThroughTypingAndRefreshesThePreview) {
    AccessFixture t;
    t.addFiles({"a.txt", "b.txt"});
    const AccessKey edit = AccessFixture::widget(WidgetId::TemplateEdit);
    ASSERT_TRUE(t.access.deleteText(edit, 0, -1));
    ASSERT_TRUE(t.access.insertText(edit, 0, L"new_*"));
    t.win.flushPreview();
    EXPECT_EQ(t.access.text(edit).text, L"new_*");
    EXPECT_EQ(t.access.cell(0, 2).name, L"new_a.txt");
    EXPECT_EQ(t.access.cell(1, 2).name, L"new_b.txt");
    ASSERT_TRUE(t.access.insertText(edit, 3, L"X"));
    t.win.flushPreview();
    EXPECT_EQ(t.access.cell(0, 2).name, L"newX_a.txt");
    ASSERT_TRUE(t.access.deleteText(edit, 0, 4));
    t.win.flushPreview();
    EXPECT_EQ(t.access.cell(0, 2).name, L"_a.txt");
    // The field's own undo takes the steps back, as it does typed ones.
    t.key(Key::Z, true);
    EXPECT_EQ(t.win.field(WidgetId::TemplateEdit).text, L"newX_*");
    // A number field keeps only what typing would put there.
    const AccessKey digits = AccessFixture::widget(WidgetId::StartNum);
    ASSERT_TRUE(t.access.deleteText(digits, 0, -1));
    ASSERT_TRUE(t.access.insertText(digits, 0, L"1a2"));
    EXPECT_EQ(t.access.text(digits).text, L"12");
    // The selection and the caret.
    ASSERT_TRUE(t.access.select(edit, 1, 3));
    EXPECT_EQ(t.win.field(WidgetId::TemplateEdit).selectionStart(), 1);
    EXPECT_EQ(t.win.field(WidgetId::TemplateEdit).selectionEnd(), 3);
    ASSERT_TRUE(t.access.select(edit, 2, 2));
    EXPECT_FALSE(t.win.field(WidgetId::TemplateEdit).hasSelection());
    EXPECT_EQ(t.win.field(WidgetId::TemplateEdit).caret, 2);
}

TEST(Accessibility, TheTableCellsAreTheListAsPainted) {
    AccessFixture t;
    t.addFiles({"a.txt", "b.txt", "taken.txt"});
    t.changeRules([](RuleSettings& r) {
        r.nameTemplate = L"taken";
        r.conflictPolicy = ConflictPolicy::Skip;
    });
    const AccessTree tree = t.access.tree();
    EXPECT_EQ(tree.rows, 3);
    EXPECT_EQ(tree.columns, 4);
    std::vector<std::wstring> headers;
    for (int32_t k = 0; k < 4; ++k) headers.push_back(tree.find({AccessPart::Header, k})->name);
    EXPECT_EQ(headers[0], uitext::NumberColumnTitle);
    for (int32_t k = 1; k < 4; ++k) EXPECT_EQ(headers[size_t(k)].rfind(uitext::ColumnTitles[k - 1], 0), 0u);
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(t.access.cell(r, 0).name, std::to_wstring(r + 1));
        for (int32_t k = 1; k < 4; ++k) EXPECT_EQ(t.access.cell(r, k).name, t.win.cellText(r, k - 1));
        // Every row is marked: the names clash, and one is in the folder.
        bool marked = false;
        const std::wstring reason = t.win.resultText(t.win.files().displayOrder()[size_t(r)], marked);
        ASSERT_TRUE(marked);
        EXPECT_EQ(t.access.cell(r, 2).description, reason);
    }
    EXPECT_EQ(t.access.cell(3, 1).name, L"");  // past the end
    // Sorting through a header's action: a second press turns the order round.
    auto names = [&] {
        std::vector<std::wstring> v;
        for (int32_t r = 0; r < 3; ++r) v.push_back(t.access.cell(r, 1).name);
        return v;
    };
    ASSERT_TRUE(t.access.act({AccessPart::Header, 1}));
    std::vector<std::wstring> once = names();
    ASSERT_TRUE(t.access.act({AccessPart::Header, 1}));
    std::reverse(once.begin(), once.end());
    EXPECT_EQ(names(), once);
    EXPECT_EQ(t.win.files().sortColumn(), 0);
    EXPECT_FALSE(t.access.act({AccessPart::Header, 0}));  // the number column does not sort
}

// A file without the fact a token asks for: the preview cell names what is
// missing, as the list paints it, and the row says it will be skipped.
TEST(Accessibility, AMissingFactIsReadAsThePreviewShowsIt) {
    AccessFixture t;
    t.addFiles({"a.txt"});
    t.changeRules([](RuleSettings& r) { r.nameTemplate = L"<camera>"; });
    ASSERT_EQ(t.win.preview()[0].conflict, ConflictKind::NoValue);
    EXPECT_EQ(t.access.cell(0, 2).name, missingFactText(t.win.preview()[0].missing));
    EXPECT_FALSE(t.access.cell(0, 2).description.empty());
}

TEST(Accessibility, RowsOutOfViewAreNotShowing) {
    AccessFixture t;
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) names.push_back("f" + std::to_string(100 + i) + ".txt");
    t.addFiles(names);
    EXPECT_TRUE(t.access.cell(0, 1).has(StateShowing));
    EXPECT_FALSE(t.access.cell(59, 1).has(StateShowing));
    ASSERT_TRUE(t.access.selectRow(59));
    EXPECT_EQ(t.win.view().selectedRow, 59);
    EXPECT_TRUE(t.access.cell(59, 1).has(StateSelected));
}

TEST(Accessibility, DuringARunOnlyTheCardAnswers) {
    AccessFixture t;
    t.startRun(t.dir, 30);
    ASSERT_EQ(t.win.busyCard(), BusyCard::Run);
    const AccessTree tree = t.access.tree();
    EXPECT_EQ(tree.focus.part, AccessPart::CardButton);
    const AccessNode* bar = tree.find({AccessPart::Card});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role, AccessRole::ProgressBar);
    EXPECT_EQ(bar->name, painttext::ProgressTitle);
    EXPECT_TRUE(tree.find({AccessPart::CardButton})->has(StateEnabled));
    for (const AccessNode& n : tree.nodes)
        if (n.key.part == AccessPart::Widget) EXPECT_FALSE(n.has(StateEnabled)) << n.key.a;
    EXPECT_FALSE(t.access.act(AccessFixture::widget(WidgetId::ClearButton)));
    EXPECT_FALSE(t.access.insertText(AccessFixture::widget(WidgetId::TemplateEdit), 0, L"x"));
    ASSERT_TRUE(t.access.act({AccessPart::CardButton}));
    EXPECT_TRUE(t.win.lastRun()->cancelled());
}

TEST(Accessibility, AMessageBoxIsItsTextAndItsButtons) {
    FixedCanvas canvas;
    const MessageBoxLayout ask = layoutMessageBox(canvas, L"一行\n两行", L"Tolvane", 600, yesNoButtons());
    const AccessTree t = messageBoxTree(ask, L"Tolvane", MessageIcon::Warning, 1);
    ASSERT_GE(t.nodes.size(), 4u);
    EXPECT_EQ(t.nodes[0].role, AccessRole::Dialog);
    EXPECT_EQ(t.nodes[0].name, L"Tolvane");
    EXPECT_EQ(t.nodes[0].description, L"一行\n两行");
    const AccessNode* yes = t.find({AccessPart::BoxButton, 0, 0});
    const AccessNode* no = t.find({AccessPart::BoxButton, 0, 1});
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->name, uitext::MessageBoxYes);
    EXPECT_EQ(no->name, uitext::MessageBoxNo);
    EXPECT_TRUE(no->has(StateFocused));
    EXPECT_FALSE(yes->has(StateFocused));
    EXPECT_EQ(t.focus, (AccessKey{AccessPart::BoxButton, 0, 1}));
    const MessageBoxLayout tell = layoutMessageBox(canvas, L"好", L"Tolvane · 结果", 600);
    EXPECT_EQ(messageBoxTree(tell, L"Tolvane · 结果", MessageIcon::Information, 0).nodes[0].role, AccessRole::Alert);
}

}  // namespace
}  // namespace zv::test
