// The window's accessibility tree, made from the widget table, and what
// assistive technology does to the window, through the mouse's and the
// keys' own paths.
//
//   names          the painted label of each widget
//   building       the tree: tabs, the shown page, list, bar, header, card
//   acting         press, toggle, choose, focus, select
//   editing        insert and delete as typing does
//   message boxes
#include "ui/accessibility.h"

#include <algorithm>
#include <cmath>

#include "engine/texts.h"
#include "ui/main_window.h"
#include "ui/paint_message_box.h"
#include "ui/paint_texts.h"
#include "ui/paint_window.h"
#include "ui/texts.h"
#include "ui/token_menu.h"

namespace zv {

namespace pt = painttext;

// ---- names ---------------------------------------------------------------------

const char* accessActionName(AccessAction action) {
    switch (action) {
    case AccessAction::Press: return "press";
    case AccessAction::Toggle: return "toggle";
    case AccessAction::Click: return "click";
    case AccessAction::Activate: return "activate";
    default: return "";
    }
}

std::wstring accessKeyOf(const std::wstring& label) {
    const size_t open = label.find(L'(');
    if (open == std::wstring::npos || open + 2 >= label.size() || label[open + 2] != L')') return {};
    return std::wstring(L"Alt+") + label[open + 1];
}

namespace {

// A bar button's label: the labels are in the bar's order.
const wchar_t* barLabel(WidgetId id) {
    int32_t i = 0;
    for (const WidgetRow& s : WidgetTable) {
        if (s.kind != WidgetKind::BarButton) continue;
        if (s.id == id) return uitext::ButtonLabels[i];
        ++i;
    }
    return L"";
}

// The label painted beside a field or on a check box, by the widget.
const wchar_t* paintedLabel(WidgetId id) {
    switch (id) {
    case WidgetId::TemplateEdit: return pt::NamingRule;
    case WidgetId::StartNum: return pt::StartAt;
    case WidgetId::StepNum: return pt::Increment;
    case WidgetId::DigitsNum: return pt::DigitCount;
    case WidgetId::PadCheck: return pt::PadDigits;
    case WidgetId::LetterCheck: return pt::LetterCodes;
    case WidgetId::LowerRadio: return pt::Lowercase;
    case WidgetId::UpperRadio: return pt::Uppercase;
    case WidgetId::ExtensionCheck: return pt::IncludeExtension;
    case WidgetId::CaseCombo: return pt::CaseLabel;
    case WidgetId::AutoResolveCheck: return pt::AutoResolve;
    case WidgetId::FindEdit: return pt::FindLabel;
    case WidgetId::ReplaceEdit: return pt::ReplaceLabel;
    case WidgetId::IgnoreCaseCheck: return pt::IgnoreCase;
    case WidgetId::FirstOnlyCheck: return pt::FirstOnly;
    case WidgetId::RegexCheck: return pt::UseRegex;
    case WidgetId::PrefixEdit: return pt::PrefixLabel;
    case WidgetId::SuffixEdit: return pt::SuffixLabel;
    case WidgetId::InsertCheck: return pt::InsertCheck;
    case WidgetId::InsertPosNum: return pt::FromCharacter;
    case WidgetId::InsertTextEdit: return pt::InsertTextLabel;
    case WidgetId::RangeCheck: return pt::RangeCheck;
    case WidgetId::RangeStartNum: return pt::FromCharacter;
    case WidgetId::RangeCountNum: return pt::DeleteCount;
    case WidgetId::DeleteTextEdit: return pt::DeleteTextLabel;
    case WidgetId::TokenMenu: return pt::TokenMenuLabel;
    // The header's rule-set field shows its placeholder while empty; the
    // menu's button is labelled.
    case WidgetId::RuleSetName: return uitext::RuleSetNamePlaceholder;
    case WidgetId::RuleSetMenu: return uitext::RuleSetMenuLabel;
    default: return L"";
    }
}

// What is painted after a field or under it, read after its name.
std::wstring paintedDescription(const MainWindow& w, WidgetId id) {
    switch (id) {
    case WidgetId::TemplateEdit:
        return std::wstring(pt::HintStar) + L"\n" + pt::HintHash + L"\n" + pt::HintTokens;
    case WidgetId::InsertPosNum:
    case WidgetId::RangeStartNum: return pt::CharacterOn;
    case WidgetId::RangeCountNum: return pt::Characters;
    case WidgetId::FindEdit: return patternNotice(w.pattern());
    default: return {};
    }
}

bool isChecked(const MainWindow& w, WidgetId id) {
    const RuleSettings& r = w.rules();
    if (bool RuleSettings::*flag = toggledFlag(id)) return r.*flag;
    switch (id) {
    case WidgetId::AutoResolveCheck: return r.conflictPolicy == ConflictPolicy::AutoNumber;
    case WidgetId::LowerRadio: return r.lowerLetters;
    case WidgetId::UpperRadio: return !r.lowerLetters;
    default: return false;
    }
}

AccessRole roleOf(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::Tab: return AccessRole::PageTab;
    case WidgetKind::TextEdit:
    case WidgetKind::NumberEdit: return AccessRole::Text;
    case WidgetKind::CheckBox: return AccessRole::CheckBox;
    case WidgetKind::Option: return AccessRole::RadioButton;
    case WidgetKind::Combo: return AccessRole::ComboBox;
    case WidgetKind::FileList: return AccessRole::Table;
    case WidgetKind::ColumnHeader: return AccessRole::ColumnHeader;
    default: return AccessRole::PushButton;
    }
}

AccessAction actionOf(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::Tab: return AccessAction::Click;
    case WidgetKind::CheckBox:
    case WidgetKind::Option: return AccessAction::Toggle;
    case WidgetKind::Combo:
    case WidgetKind::BarButton:
    case WidgetKind::WindowButton: return AccessAction::Press;
    case WidgetKind::ColumnHeader: return AccessAction::Click;
    case WidgetKind::TextEdit:
    case WidgetKind::NumberEdit: return AccessAction::Activate;
    default: return AccessAction::None;
    }
}

// A widget the window shows now: on its page, switched on where hiding
// is how the window turns it off (the letter-case options).
bool isShown(const MainWindow& w, const WidgetRow& row) {
    if (row.page != AnyPage && row.page != int32_t(w.view().page)) return false;
    if (row.kind == WidgetKind::Option && !w.isLive(row.id)) return false;
    return row.kind != WidgetKind::ColumnHeader;  // the table's own header nodes stand for them
}

// The three lists that drop down: the case list, the menu of tokens and the
// rule-set menu; `chosen` is the item the closed box stands for.
struct ComboState {
    bool open = false;
    int32_t hover = -1;
    int32_t chosen = -1;
};

ComboState comboState(const MainWindow& w, WidgetId combo) {
    const ViewState& v = w.view();
    if (combo == WidgetId::TokenMenu) return {v.tokenMenuOpen, v.tokenMenuHover, -1};
    if (combo == WidgetId::RuleSetMenu) return {w.remembered().menuOpen, w.remembered().menuHover, -1};
    return {v.caseListOpen, v.caseListHover, int32_t(w.rules().casePolicy)};
}

RectF itemRect(const MainWindow& w, WidgetId combo, int32_t item) {
    if (combo == WidgetId::RuleSetMenu) {
        const RectF d = ruleSetMenuDrop(w);
        const size_t rows = w.ruleSetMenu().size();
        const float h = rows ? (d.h - 6) / float(rows) : 0;
        return {d.x, d.y + 3 + h * float(item), d.w, h};
    }
    if (combo == WidgetId::TokenMenu) {
        const RectF d = tokenMenuDrop(w.layout());
        return {d.x, d.y + 3 + TokenMenuRowHeight * float(item), d.w, TokenMenuRowHeight};
    }
    const RectF& d = w.view().comboDropRect;
    return {d.x, d.y + CaseListRowOrigin + CaseListRowHeight * float(item), d.w, CaseListRowHeight};
}

// The column edges of the header and of a row: number, name, preview, result.
void columnEdges(const MainWindow& w, float x, float width, float (&edges)[5]) {
    const ColumnSplit s = splitColumns(x, width, w.layout().columns);
    edges[0] = x;
    edges[1] = s.x0;
    edges[2] = s.b1;
    edges[3] = s.b2;
    edges[4] = x + width;
}

WidgetId headerWidget(int32_t column) {
    for (const WidgetRow& s : WidgetTable)
        if (s.kind == WidgetKind::ColumnHeader && s.index == column - 1) return s.id;
    return WidgetId::None;
}

constexpr int32_t TableColumns = 4;

}  // namespace

std::wstring widgetName(const MainWindow& w, WidgetId id) {
    const WidgetRow* row = widgetRow(id);
    if (!row) return {};
    switch (row->kind) {
    case WidgetKind::Tab: return uitext::TabLabels[row->index];
    case WidgetKind::BarButton: return barLabel(id);
    case WidgetKind::ColumnHeader: return columnTitle(w, row->index);
    case WidgetKind::FileList: return uitext::FileListName;
    default: break;
    }
    switch (id) {
    case WidgetId::ThemeButton: return w.view().theme == ThemeMode::Dark ? pt::ThemeToLight : pt::ThemeToDark;
    case WidgetId::MinimizeButton: return uitext::MinimizeName;
    case WidgetId::MaximizeButton: return w.view().maximized ? uitext::RestoreName : uitext::MaximizeName;
    case WidgetId::CloseButton: return uitext::CloseName;
    default: return paintedLabel(id);
    }
}

// ---- the tree ------------------------------------------------------------------

const AccessNode* AccessTree::find(const AccessKey& key) const {
    const int32_t i = indexOf(key);
    return i < 0 ? nullptr : &nodes[size_t(i)];
}

int32_t AccessTree::indexOf(const AccessKey& key) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].key == key) return int32_t(i);
    return -1;
}

std::vector<int32_t> AccessTree::children(int32_t index) const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent == index) out.push_back(int32_t(i));
    return out;
}

namespace {

struct TreeBuilder {
    const MainWindow& w;
    AccessTree t;
    bool busy;  // the progress card covers the rest

    int32_t add(AccessNode n, int32_t parent) {
        n.parent = parent;
        if (n.has(StateEnabled) && busy && parent >= 0 && n.key.part != AccessPart::CardButton &&
            n.key.part != AccessPart::Card)
            n.states &= ~StateEnabled;
        t.nodes.push_back(std::move(n));
        return int32_t(t.nodes.size() - 1);
    }

    AccessNode widgetNode(const WidgetRow& row) {
        const ViewState& v = w.view();
        AccessNode n;
        n.key = {AccessPart::Widget, toInt(row.id)};
        n.role = roleOf(row.kind);
        n.name = widgetName(w, row.id);
        n.description = paintedDescription(w, row.id);
        n.bounds = w.widgetRect(row.id);
        n.action = actionOf(row.kind);
        n.states = StateShowing | StateFocusable;
        if (w.isEnabled(row.id) && w.isLive(row.id)) n.states |= StateEnabled;
        if (v.focus == row.id) n.states |= StateFocused;
        switch (row.kind) {
        case WidgetKind::Tab:
            n.states |= StateSelectable;
            if (row.index == int32_t(v.page)) n.states |= StateSelected;
            break;
        case WidgetKind::TextEdit:
        case WidgetKind::NumberEdit: n.states |= StateEditable | StateSingleLine; break;
        case WidgetKind::CheckBox:
        case WidgetKind::Option:
            n.states |= StateCheckable;
            if (isChecked(w, row.id)) n.states |= StateChecked;
            break;
        case WidgetKind::Combo: {
            n.states |= StateExpandable;
            if (comboState(w, row.id).open) n.states |= StateExpanded;
            break;
        }
        case WidgetKind::BarButton:
            n.shortcut = accessKeyOf(n.name);
            if (row.id == WidgetId::StartButton) n.states |= StateDefault;
            break;
        default: break;
        }
        return n;
    }

    void addComboItems(const WidgetRow& row, int32_t parent) {
        const bool token = row.id == WidgetId::TokenMenu;
        const bool sets = row.id == WidgetId::RuleSetMenu;
        const std::vector<RuleSetMenuItem> setItems = sets ? w.ruleSetMenu() : std::vector<RuleSetMenuItem>{};
        const int32_t count = sets ? int32_t(setItems.size()) : token ? TokenMenuCount : CasePolicyCount;
        const auto [open, hover, chosen] = comboState(w, row.id);
        AccessNode menu;
        menu.key = {AccessPart::Item, toInt(row.id), -1};
        menu.role = AccessRole::Menu;
        menu.name = t.nodes[size_t(parent)].name;
        menu.states = StateEnabled | (open ? StateShowing : 0u);
        const int32_t list = add(std::move(menu), parent);
        for (int32_t i = 0; i < count; ++i) {
            AccessNode n;
            n.key = {AccessPart::Item, toInt(row.id), i};
            n.role = AccessRole::MenuItem;
            n.name = sets ? setItems[size_t(i)].label : token ? TokenMenuItems[i].label : casePolicyText(i);
            if (token) n.description = TokenMenuItems[i].token;
            n.action = AccessAction::Click;
            n.states = StateSelectable;
            if (!sets || setItems[size_t(i)].enabled) n.states |= StateEnabled;
            if (sets && setItems[size_t(i)].action == RuleSetAction::RestoreOption) {
                n.states |= StateCheckable;
                if (setItems[size_t(i)].checked) n.states |= StateChecked;
            }
            if (open) {
                n.states |= StateShowing;
                n.bounds = itemRect(w, row.id, i);
            }
            if (open ? i == hover : i == chosen) n.states |= StateSelected;
            add(std::move(n), list);
        }
    }

    void addTable(const WidgetRow& row, int32_t root) {
        AccessNode table = widgetNode(row);
        table.bounds = w.layout().listPanelRect;
        if (w.files().entries().empty())
            table.description = std::wstring(pt::EmptyHint1) + L"\n" + pt::EmptyHint2;
        const int32_t at = add(std::move(table), root);
        t.rows = int32_t(std::min(w.files().displayOrder().size(), w.files().entries().size()));
        t.columns = TableColumns;
        t.selectedRow = w.view().selectedRow;
        const RectF& h = w.layout().listHeaderRect;
        float edges[5];
        columnEdges(w, h.x, h.w, edges);
        for (int32_t k = 0; k < TableColumns; ++k) {
            AccessNode n;
            n.key = {AccessPart::Header, k};
            n.role = AccessRole::ColumnHeader;
            n.name = k == 0 ? std::wstring(uitext::NumberColumnTitle) : columnTitle(w, k - 1);
            n.bounds = {edges[k], h.y, edges[k + 1] - edges[k], h.h};
            n.states = StateEnabled | StateShowing;
            if (const WidgetId id = headerWidget(k); id != WidgetId::None) {
                n.action = AccessAction::Click;
                n.states |= StateFocusable;
                if (w.view().focus == id) n.states |= StateFocused;
            }
            add(std::move(n), at);
        }
    }

    void addCard(int32_t root) {
        const ProgressCardLayout& card = w.layout().progressCard;
        const ProgressCardText text = progressCardText(w);
        AccessNode bar;
        bar.key = {AccessPart::Card};
        bar.role = AccessRole::ProgressBar;
        bar.name = text.title;
        bar.description = text.count;
        bar.value = std::clamp(double(text.fraction), 0.0, 1.0);
        bar.bounds = card.card;
        bar.states = StateEnabled | StateShowing;
        add(std::move(bar), root);
        AccessNode cancel;
        cancel.key = {AccessPart::CardButton};
        cancel.role = AccessRole::PushButton;
        cancel.name = uitext::CardCancelLabel;
        cancel.bounds = card.cancel;
        cancel.action = AccessAction::Press;
        cancel.states = StateShowing | StateFocusable | StateFocused;
        if (w.busyCard() != BusyCard::Undo) cancel.states |= StateEnabled;
        add(std::move(cancel), root);
    }

    void build() {
        const ViewState& v = w.view();
        AccessNode root;
        root.key = {AccessPart::Root};
        root.role = AccessRole::Panel;
        root.name = uitext::WindowTitle;
        root.bounds = {0, 0, float(v.width), float(v.height)};
        root.states = StateEnabled | StateShowing;
        const int32_t r = add(std::move(root), -1);

        AccessNode tabs;
        tabs.key = {AccessPart::TabList};
        tabs.role = AccessRole::PageTabList;
        tabs.name = uitext::PageTabsName;
        tabs.states = StateEnabled | StateShowing;
        const int32_t tabList = add(std::move(tabs), r);

        // Reading order: the tabs, the page as Tab walks it, then the rest
        // in the table's order.
        for (const WidgetRow& row : WidgetTable)
            if (row.kind == WidgetKind::Tab) add(widgetNode(row), tabList);
        std::vector<const WidgetRow*> page;
        for (const WidgetRow& row : WidgetTable)
            if (row.page != AnyPage && isShown(w, row)) page.push_back(&row);
        std::stable_sort(page.begin(), page.end(), [](const WidgetRow* a, const WidgetRow* b) {
            return a->place.y != b->place.y ? a->place.y < b->place.y : a->place.x < b->place.x;
        });
        for (const WidgetRow* row : page) {
            const int32_t at = add(widgetNode(*row), r);
            if (row->kind == WidgetKind::Combo) addComboItems(*row, at);
        }
        if (v.page == Page::About) {
            AccessNode about;
            about.key = {AccessPart::About};
            about.role = AccessRole::Label;
            about.name = std::wstring(pt::AppName) + L"\n" + pt::Version;
            about.description = std::wstring(pt::Shortcuts1) + L"\n" + pt::Shortcuts2;
            about.bounds = w.layout().rulePanelRect;
            about.states = StateEnabled | StateShowing;
            add(std::move(about), r);
        }
        // Then the list, the bar and the header's buttons.
        std::vector<const WidgetRow*> rest;
        for (const WidgetRow& row : WidgetTable)
            if (row.page == AnyPage && row.kind != WidgetKind::Tab && isShown(w, row)) rest.push_back(&row);
        std::stable_sort(rest.begin(), rest.end(), [](const WidgetRow* a, const WidgetRow* b) {
            auto rank = [](WidgetKind k) { return k == WidgetKind::FileList ? 0 : k == WidgetKind::BarButton ? 1 : 2; };
            return rank(a->kind) < rank(b->kind);
        });
        for (const WidgetRow* each : rest) {
            const WidgetRow& row = *each;
            if (row.kind == WidgetKind::FileList) {
                addTable(row, r);
                if (!w.files().entries().empty()) {
                    AccessNode status;
                    status.key = {AccessPart::Status};
                    status.role = AccessRole::Label;
                    status.name = countsText(w.counts());
                    const std::wstring reading = readingText(w);
                    status.description = reading.empty() ? markedText(w.counts()) : reading;
                    status.states = StateEnabled | StateShowing;
                    add(std::move(status), r);
                }
                continue;
            }
            const int32_t at = add(widgetNode(row), r);
            if (row.kind == WidgetKind::Combo) addComboItems(row, at);
        }
        if (busy) addCard(r);
        t.focus = focusKey();
    }

    AccessKey focusKey() const {
        const ViewState& v = w.view();
        if (busy) return {AccessPart::CardButton};
        if (v.focus == WidgetId::CaseCombo || v.focus == WidgetId::TokenMenu || v.focus == WidgetId::RuleSetMenu) {
            const ComboState combo = comboState(w, v.focus);
            if (combo.open && combo.hover >= 0) return {AccessPart::Item, toInt(v.focus), combo.hover};
        }
        const WidgetRow* row = widgetRow(v.focus);
        if (!row) return {AccessPart::Root};
        if (row->kind == WidgetKind::ColumnHeader) return {AccessPart::Header, row->index + 1};
        // In the list the selected row speaks: its name.
        if (row->kind == WidgetKind::FileList && v.selectedRow >= 0 && v.selectedRow < t.rows)
            return {AccessPart::Cell, v.selectedRow, 1};
        return {AccessPart::Widget, toInt(v.focus)};
    }
};

}  // namespace

AccessTree WindowAccess::tree() const {
    TreeBuilder b{w, {}, w.busyCard() != BusyCard::None};
    b.build();
    return std::move(b.t);
}

AccessNode WindowAccess::cell(int32_t row, int32_t column) const {
    AccessNode n;
    n.key = {AccessPart::Cell, row, column};
    n.role = AccessRole::TableCell;
    const int32_t rows = int32_t(std::min(w.files().displayOrder().size(), w.files().entries().size()));
    if (row < 0 || row >= rows || column < 0 || column >= TableColumns) return n;
    n.name = column == 0 ? std::to_wstring(row + 1) : w.cellText(row, column - 1);
    // A marked row says why in every cell, so the reason is heard wherever
    // the reader is in the row.
    bool marked = false;
    std::wstring reason = w.resultText(w.files().displayOrder()[size_t(row)], marked);
    if (marked) n.description = std::move(reason);
    n.states = StateSelectable | StateFocusable;
    if (w.busyCard() == BusyCard::None) n.states |= StateEnabled;
    const ViewState& v = w.view();
    if (row == v.selectedRow) {
        n.states |= StateSelected;
        if (v.focus == WidgetId::FileList && column == 1) n.states |= StateFocused;
    }
    const RectF& body = w.layout().listBodyRect;
    const float y = body.y - float(v.scrollY) + float(row) * ListRowHeight;
    float edges[5];
    columnEdges(w, body.x, body.w - 10, edges);
    n.bounds = {edges[column], y, edges[column + 1] - edges[column], ListRowHeight};
    if (y + ListRowHeight > body.y && y < body.y + body.h) n.states |= StateShowing;
    n.action = AccessAction::Activate;
    return n;
}

// ---- acting ----------------------------------------------------------------------

namespace {

// Opens the combo box with the keyboard, moves to the item and takes it, as
// a person at the keys would.
void chooseItem(MainWindow& w, WidgetId combo, int32_t item) {
    w.setFocus(combo);
    if (!comboState(w, combo).open) w.onKeyDown(Key::Enter, false, false);
    w.onKeyDown(Key::Home, false, false);
    for (int32_t i = 0; i < item; ++i) w.onKeyDown(Key::Down, false, false);
    w.onKeyDown(Key::Enter, false, false);
}

}  // namespace

bool WindowAccess::act(const AccessKey& key) {
    const BusyCard card = w.busyCard();
    if (key.part == AccessPart::CardButton) {
        if (card == BusyCard::None || card == BusyCard::Undo) return false;
        w.requestCancel();
        return true;
    }
    if (card != BusyCard::None) return false;
    switch (key.part) {
    case AccessPart::Widget: {
        const WidgetId id = toWidgetId(key.a);
        const WidgetRow* row = widgetRow(id);
        if (!row || !w.isEnabled(id) || !w.isLive(id)) return false;
        switch (row->kind) {
        case WidgetKind::TextEdit:
        case WidgetKind::NumberEdit:
        case WidgetKind::FileList: w.setFocus(id); return true;
        case WidgetKind::Combo: {
            const bool open = comboState(w, id).open;
            w.setFocus(id);
            w.onKeyDown(open ? Key::Escape : Key::Enter, false, false);
            return true;
        }
        case WidgetKind::Tab:
            w.onClick(id);
            w.setFocus(id);
            return true;
        default: w.onClick(id); return true;
        }
    }
    case AccessPart::Item:
        if (key.b < 0) return false;
        chooseItem(w, toWidgetId(key.a), key.b);
        return true;
    case AccessPart::Header:
        if (headerWidget(key.a) == WidgetId::None) return false;
        w.onClick(headerWidget(key.a));
        return true;
    case AccessPart::Cell: return selectRow(key.a);
    default: return false;
    }
}

bool WindowAccess::focus(const AccessKey& key) {
    if (w.busyCard() != BusyCard::None) return key.part == AccessPart::CardButton;
    switch (key.part) {
    case AccessPart::Widget:
        if (!widgetRow(toWidgetId(key.a)) || !w.isLive(toWidgetId(key.a))) return false;
        w.setFocus(toWidgetId(key.a));
        return true;
    case AccessPart::Header:
        if (headerWidget(key.a) == WidgetId::None) return false;
        w.setFocus(headerWidget(key.a));
        return true;
    case AccessPart::Cell: return selectRow(key.a);
    default: return false;
    }
}

bool WindowAccess::selectRow(int32_t row) {
    if (w.busyCard() != BusyCard::None) return false;
    w.setFocus(WidgetId::FileList);
    w.selectRow(row);
    return true;
}

// ---- editing -----------------------------------------------------------------------

TextField WindowAccess::text(const AccessKey& key) const {
    if (key.part != AccessPart::Widget || !isTextField(toWidgetId(key.a))) return {};
    return w.field(toWidgetId(key.a));
}

namespace {

bool editable(const MainWindow& w, const AccessKey& key) {
    const WidgetId id = toWidgetId(key.a);
    return key.part == AccessPart::Widget && isTextField(id) && w.isLive(id) && w.busyCard() == BusyCard::None &&
           pageOf(id) == int32_t(w.view().page);
}

}  // namespace

bool WindowAccess::insertText(const AccessKey& key, int32_t position, const std::wstring& text) {
    if (!editable(w, key)) return false;
    const WidgetId id = toWidgetId(key.a);
    TextField at = w.field(id);
    at.caret = std::clamp(position, 0, int32_t(at.text.size()));
    at.anchor = -1;
    w.setField(id, at);
    // Unit by unit, as typed: a number field keeps only what it would take.
    for (wchar_t u : text) w.onChar(u);
    return true;
}

bool WindowAccess::deleteText(const AccessKey& key, int32_t start, int32_t end) {
    if (!editable(w, key)) return false;
    const WidgetId id = toWidgetId(key.a);
    TextField at = w.field(id);
    const int32_t size = int32_t(at.text.size());
    start = std::clamp(start, 0, size);
    end = end < 0 ? size : std::clamp(end, 0, size);
    if (start >= end) return true;
    at.anchor = start;
    at.caret = end;
    w.setField(id, at);
    w.onKeyDown(Key::Delete, false, false);
    return true;
}

bool WindowAccess::select(const AccessKey& key, int32_t start, int32_t end) {
    if (!editable(w, key)) return false;
    const WidgetId id = toWidgetId(key.a);
    TextField at = w.field(id);
    const int32_t size = int32_t(at.text.size());
    at.caret = std::clamp(end, 0, size);
    at.anchor = start == end ? -1 : std::clamp(start, 0, size);
    w.setField(id, at);
    return true;
}

// ---- message boxes -------------------------------------------------------------------

AccessTree messageBoxTree(const MessageBoxLayout& box, const std::wstring& caption, MessageIcon, int focused) {
    AccessTree t;
    AccessNode root;
    root.key = {AccessPart::Root};
    root.role = box.labels.size() > 1 ? AccessRole::Dialog : AccessRole::Alert;
    root.name = caption;
    root.bounds = {0, 0, float(box.width), float(box.height)};
    root.states = StateEnabled | StateShowing | StateModal;
    std::wstring text;
    for (const std::wstring& line : box.lines) {
        if (!text.empty()) text += L'\n';
        text += line;
    }
    root.description = text;
    root.parent = -1;
    t.nodes.push_back(root);

    AccessNode label;
    label.key = {AccessPart::BoxText};
    label.role = AccessRole::Label;
    label.name = text;
    label.parent = 0;
    label.states = StateEnabled | StateShowing;
    if (!box.lineRects.empty()) {
        const RectF& a = box.lineRects.front();
        const RectF& b = box.lineRects.back();
        label.bounds = {a.x, a.y, std::max(a.w, b.w), b.y + b.h - a.y};
    }
    t.nodes.push_back(label);

    for (size_t i = 0; i < box.labels.size(); ++i) {
        AccessNode b;
        b.key = {AccessPart::BoxButton, 0, int32_t(i)};
        b.role = AccessRole::PushButton;
        b.name = box.labels[i];
        b.parent = 0;
        b.action = AccessAction::Press;
        b.states = StateEnabled | StateShowing | StateFocusable;
        if (int(i) == focused) b.states |= StateFocused | StateDefault;
        if (i < box.buttons.size()) b.bounds = box.buttons[i];
        t.nodes.push_back(b);
    }
    t.focus = {AccessPart::BoxButton, 0, focused};
    return t;
}

}  // namespace zv
