// Every element the user can point at, click or type into, and the record of
// one text field. There are no native controls: these ids are the whole map.
#pragma once

#include <cstdint>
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
};

inline constexpr int32_t PageCount = 5;
inline constexpr int32_t AboutPage = 4;

inline int32_t toInt(WidgetId id) { return static_cast<int32_t>(id); }
inline WidgetId toWidgetId(int32_t v) { return static_cast<WidgetId>(v); }

// The ids that live on a rule page; page 4 ("关于") has none (first > last).
struct PageRange {
    int32_t first;
    int32_t last;
    bool holds(WidgetId id) const { return toInt(id) >= first && toInt(id) <= last; }
};
PageRange pageRange(int32_t page);

// The 13 fields that take typing, and the six of them that take only numbers.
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
