// Every element the user can point at, click or type into, the one table that
// gives each its page, kind and place, and the record of one text field.
// There are no native controls: this table is the whole map.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

namespace zv {

enum class WidgetId : int32_t {
    None = 0,
    TabWhole = 1,
    TabReplace = 2,
    TabAdd = 3,
    TabDelete = 4,
    TabAbout = 5,
    TemplateEdit = 6,
    StartNum = 7,
    StepNum = 8,
    DigitsNum = 9,
    PadCheck = 10,
    LetterCheck = 11,
    LowerRadio = 12,
    UpperRadio = 13,
    ExtensionCheck = 14,
    CaseCombo = 15,
    AutoResolveCheck = 16,
    FindEdit = 17,
    ReplaceEdit = 18,
    IgnoreCaseCheck = 19,
    FirstOnlyCheck = 20,
    RegexCheck = 21,
    PrefixEdit = 22,
    SuffixEdit = 23,
    InsertCheck = 24,
    InsertPosNum = 25,
    InsertTextEdit = 26,
    RangeCheck = 27,
    RangeStartNum = 28,
    RangeCountNum = 29,
    DeleteTextEdit = 30,
    AddButton = 31,
    RemoveButton = 32,
    ClearButton = 33,
    StartButton = 34,
    CancelButton = 35,
    ThemeButton = 36,
    MinimizeButton = 37,
    MaximizeButton = 38,
    CloseButton = 39,
    FileList = 40,
    HeaderOriginal = 41,
    HeaderPreview = 42,
    HeaderResult = 43,
    TokenMenu = 44,
    RuleSetName = 45,
    RuleSetMenu = 46,
};

inline constexpr int32_t PageCount = 5;
inline constexpr int32_t AboutPage = 4;
// The page of a widget shown whatever page is active.
inline constexpr int32_t AnyPage = -1;

inline constexpr int32_t toInt(WidgetId id) { return static_cast<int32_t>(id); }
inline constexpr WidgetId toWidgetId(int32_t v) { return static_cast<WidgetId>(v); }

enum class WidgetKind : int32_t {
    Tab,
    TextEdit,
    NumberEdit,  // a text field that takes only a (signed) number
    CheckBox,
    Option,
    Combo,
    BarButton,     // the bottom bar's buttons
    WindowButton,  // the header's buttons
    FileList,
    ColumnHeader,
};

// What a widget's place is measured from. Client-edge anchors take negative
// offsets from the right or bottom edge; ListBody and ListColumn take no
// numbers: the widget is the list's body, or one column of its header.
enum class Anchor : int32_t {
    Client,
    ClientTopRight,
    ClientBottomLeft,
    ClientBottomRight,
    RulePanel,
    ListBody,
    ListColumn,
};

struct WidgetPlace {
    Anchor anchor;
    float x = 0, y = 0, w = 0, h = 0;
};

// One row of the widget table: everything the window knows about a widget
// apart from how it is painted and what a click on it does.
struct WidgetRow {
    WidgetId id;
    int32_t page;  // the rule page that shows it, or AnyPage
    WidgetKind kind;
    WidgetPlace place;
    int32_t index = 0;  // a tab's page, a column header's column
};

// Every widget, in id order. Pages share screen positions; a widget answers
// and is drawn only on its own page.
inline constexpr WidgetRow WidgetTable[] = {
    {WidgetId::TabWhole, AnyPage, WidgetKind::Tab, {Anchor::Client, 16, 56, 58, 32}, 0},
    {WidgetId::TabReplace, AnyPage, WidgetKind::Tab, {Anchor::Client, 80, 56, 58, 32}, 1},
    {WidgetId::TabAdd, AnyPage, WidgetKind::Tab, {Anchor::Client, 144, 56, 58, 32}, 2},
    {WidgetId::TabDelete, AnyPage, WidgetKind::Tab, {Anchor::Client, 208, 56, 58, 32}, 3},
    {WidgetId::TabAbout, AnyPage, WidgetKind::Tab, {Anchor::Client, 272, 56, 58, 32}, AboutPage},

    {WidgetId::TemplateEdit, 0, WidgetKind::TextEdit, {Anchor::RulePanel, 20, 76, 300, 32}},
    {WidgetId::StartNum, 0, WidgetKind::NumberEdit, {Anchor::RulePanel, 70, 156, 66, 30}},
    {WidgetId::StepNum, 0, WidgetKind::NumberEdit, {Anchor::RulePanel, 70, 194, 66, 30}},
    {WidgetId::DigitsNum, 0, WidgetKind::NumberEdit, {Anchor::RulePanel, 70, 232, 66, 30}},
    {WidgetId::PadCheck, 0, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 272, 300, 26}},
    {WidgetId::LetterCheck, 0, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 306, 140, 26}},
    {WidgetId::LowerRadio, 0, WidgetKind::Option, {Anchor::RulePanel, 172, 306, 70, 26}},
    {WidgetId::UpperRadio, 0, WidgetKind::Option, {Anchor::RulePanel, 244, 306, 70, 26}},
    {WidgetId::ExtensionCheck, 0, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 340, 300, 26}},
    {WidgetId::CaseCombo, 0, WidgetKind::Combo, {Anchor::RulePanel, 104, 372, 160, 30}},
    {WidgetId::AutoResolveCheck, 0, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 412, 300, 26}},

    {WidgetId::FindEdit, 1, WidgetKind::TextEdit, {Anchor::RulePanel, 20, 76, 300, 32}},
    {WidgetId::ReplaceEdit, 1, WidgetKind::TextEdit, {Anchor::RulePanel, 20, 138, 300, 32}},
    {WidgetId::IgnoreCaseCheck, 1, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 178, 300, 26}},
    {WidgetId::FirstOnlyCheck, 1, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 212, 300, 26}},
    {WidgetId::RegexCheck, 1, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 246, 300, 26}},

    {WidgetId::PrefixEdit, 2, WidgetKind::TextEdit, {Anchor::RulePanel, 20, 76, 300, 32}},
    {WidgetId::SuffixEdit, 2, WidgetKind::TextEdit, {Anchor::RulePanel, 20, 138, 300, 32}},
    {WidgetId::InsertCheck, 2, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 178, 300, 26}},
    {WidgetId::InsertPosNum, 2, WidgetKind::NumberEdit, {Anchor::RulePanel, 96, 222, 56, 28}},
    {WidgetId::InsertTextEdit, 2, WidgetKind::TextEdit, {Anchor::RulePanel, 20, 290, 300, 32}},

    {WidgetId::RangeCheck, 3, WidgetKind::CheckBox, {Anchor::RulePanel, 20, 122, 300, 26}},
    {WidgetId::RangeStartNum, 3, WidgetKind::NumberEdit, {Anchor::RulePanel, 96, 160, 56, 28}},
    {WidgetId::RangeCountNum, 3, WidgetKind::NumberEdit, {Anchor::RulePanel, 96, 196, 56, 28}},
    {WidgetId::DeleteTextEdit, 3, WidgetKind::TextEdit, {Anchor::RulePanel, 20, 76, 300, 32}},

    {WidgetId::AddButton, AnyPage, WidgetKind::BarButton, {Anchor::ClientBottomLeft, 14, -43, 84, 34}},
    {WidgetId::RemoveButton, AnyPage, WidgetKind::BarButton, {Anchor::ClientBottomLeft, 106, -43, 84, 34}},
    {WidgetId::ClearButton, AnyPage, WidgetKind::BarButton, {Anchor::ClientBottomLeft, 198, -43, 100, 34}},
    {WidgetId::StartButton, AnyPage, WidgetKind::BarButton, {Anchor::ClientBottomRight, -214, -43, 116, 34}},
    {WidgetId::CancelButton, AnyPage, WidgetKind::BarButton, {Anchor::ClientBottomRight, -90, -43, 76, 34}},

    {WidgetId::ThemeButton, AnyPage, WidgetKind::WindowButton, {Anchor::ClientTopRight, -204, 9, 58, 26}},
    {WidgetId::MinimizeButton, AnyPage, WidgetKind::WindowButton, {Anchor::ClientTopRight, -138, 0, 46, 44}},
    {WidgetId::MaximizeButton, AnyPage, WidgetKind::WindowButton, {Anchor::ClientTopRight, -92, 0, 46, 44}},
    {WidgetId::CloseButton, AnyPage, WidgetKind::WindowButton, {Anchor::ClientTopRight, -46, 0, 46, 44}},

    {WidgetId::FileList, AnyPage, WidgetKind::FileList, {Anchor::ListBody}},
    {WidgetId::HeaderOriginal, AnyPage, WidgetKind::ColumnHeader, {Anchor::ListColumn}, 0},
    {WidgetId::HeaderPreview, AnyPage, WidgetKind::ColumnHeader, {Anchor::ListColumn}, 1},
    {WidgetId::HeaderResult, AnyPage, WidgetKind::ColumnHeader, {Anchor::ListColumn}, 2},

    // The template page's menu of tokens, below its last row.
    {WidgetId::TokenMenu, 0, WidgetKind::Combo, {Anchor::RulePanel, 20, 480, 150, 28}},

    // The rule sets: the name a set is saved, renamed or exported under, and
    // the menu of the saved sets and what can be done with them. In the
    // header above the rules: the rule panel has no free row at the
    // window's least height, and the bottom bar's middle holds the counts.
    {WidgetId::RuleSetName, AnyPage, WidgetKind::TextEdit, {Anchor::Client, 250, 8, 140, 28}},
    {WidgetId::RuleSetMenu, AnyPage, WidgetKind::Combo, {Anchor::Client, 396, 8, 92, 28}},
};
inline constexpr int32_t WidgetCount = int32_t(std::size(WidgetTable));

// A widget in the header's band (44 high) answers there; the rest of the
// band is the window's caption.
inline constexpr bool inHeaderBand(const WidgetRow& s) {
    return (s.place.anchor == Anchor::Client || s.place.anchor == Anchor::ClientTopRight) && s.place.y + s.place.h <= 44;
}

// The table's row of an id; null for None and for values outside the table.
const WidgetRow* widgetRow(WidgetId id);
// The rule page that shows the widget; AnyPage for the rest and for None.
int32_t pageOf(WidgetId id);
// The tab that opens a page; None for a page without one.
WidgetId tabOf(int32_t page);

// The fields that take typing, and those of them that take only numbers.
bool isTextField(WidgetId id);
bool isNumericField(WidgetId id);

// Text, caret and selection anchor of one field, in UTF-16 units.
// The selection is [min(caret, anchor), max(caret, anchor)) while anchor >= 0.
struct TextField {
    std::wstring text;
    int32_t caret = 0;
    int32_t anchor = -1;

    bool hasSelection() const { return anchor >= 0; }
    int32_t selectionStart() const { return anchor < caret ? anchor : caret; }
    int32_t selectionEnd() const { return anchor < caret ? caret : anchor; }
};

}  // namespace zv
