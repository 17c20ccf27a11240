#include "ui/widget_id.h"

namespace zv {

PageRange pageRange(int32_t page) {
    switch (page) {
    case 0: return {6, 16};
    case 1: return {17, 21};
    case 2: return {22, 26};
    case 3: return {27, 30};
    default: return {1, 0};
    }
}

bool isTextField(WidgetId id) {
    switch (id) {
    case WidgetId::TemplateEdit:
    case WidgetId::StartNum:
    case WidgetId::StepNum:
    case WidgetId::DigitsNum:
    case WidgetId::FindEdit:
    case WidgetId::ReplaceEdit:
    case WidgetId::PrefixEdit:
    case WidgetId::SuffixEdit:
    case WidgetId::InsertPosNum:
    case WidgetId::InsertTextEdit:
    case WidgetId::RangeStartNum:
    case WidgetId::RangeCountNum:
    case WidgetId::DeleteTextEdit:
        return true;
    default:
        return false;
    }
}

bool isNumericField(WidgetId id) {
    switch (id) {
    case WidgetId::StartNum:
    case WidgetId::StepNum:
    case WidgetId::DigitsNum:
    case WidgetId::InsertPosNum:
    case WidgetId::RangeStartNum:
    case WidgetId::RangeCountNum:
        return true;
    default:
        return false;
    }
}

}  // namespace zv
