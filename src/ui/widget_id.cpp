#include "ui/widget_id.h"

namespace zv {

namespace {

// Row i holds id i + 1, so an id finds its row without a search.
constexpr bool tableInIdOrder() {
    for (int32_t i = 0; i < WidgetCount; ++i)
        if (toInt(WidgetTable[i].id) != i + 1) return false;
    return true;
}
static_assert(tableInIdOrder());

}  // namespace

const WidgetRow* widgetRow(WidgetId id) {
    const int32_t v = toInt(id);
    return v >= 1 && v <= WidgetCount ? &WidgetTable[v - 1] : nullptr;
}

int32_t pageOf(WidgetId id) {
    const WidgetRow* s = widgetRow(id);
    return s ? s->page : AnyPage;
}

WidgetId tabOf(int32_t page) {
    for (const WidgetRow& s : WidgetTable)
        if (s.kind == WidgetKind::Tab && s.index == page) return s.id;
    return WidgetId::None;
}

bool isTextField(WidgetId id) {
    const WidgetRow* s = widgetRow(id);
    return s && (s->kind == WidgetKind::TextEdit || s->kind == WidgetKind::NumberEdit);
}

bool isNumericField(WidgetId id) {
    const WidgetRow* s = widgetRow(id);
    return s && s->kind == WidgetKind::NumberEdit;
}

}  // namespace zv
