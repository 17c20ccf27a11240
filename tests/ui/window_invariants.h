// What the window promises whatever input it gets, checked in one place for
// the seeded random input and the long soak.
#pragma once

#include <sstream>
#include <string>

#include "list/list_invariants.h"
#include "ui/main_window.h"
#include "ui/widget_id.h"

namespace zv::test {

// Empty when every promise holds, else each broken one followed by "; ":
// the list's own promises with its display order built; the selected row
// is a row or none; the scroll is not negative; the page is a page; focus is
// on a control of the shown page, one shown on every page, or nowhere (never
// on the window's own buttons); only the text fields have records; every caret and anchor lies
// in its text; a run under way has done no more items than its plan holds.
inline std::string windowProblems(const MainWindow& w) {
    std::ostringstream err;
    err << listProblems(w.files(), DisplayOrder::Built);
    const int32_t row = w.view().selectedRow;
    if (row < -1 || row >= int32_t(w.files().size())) err << "selected row " << row << "; ";
    if (w.view().scrollY < 0) err << "scrollY " << w.view().scrollY << "; ";
    const int32_t page = int32_t(w.view().page);
    if (page < 0 || page >= PageCount) err << "page " << page << "; ";
    const WidgetId focus = w.view().focus;
    if (focus == WidgetId::MinimizeButton || focus == WidgetId::MaximizeButton || focus == WidgetId::CloseButton)
        err << "focus on " << toInt(focus) << "; ";
    if (pageOf(focus) != AnyPage && pageOf(focus) != page) err << "focus off the shown page; ";
    if (w.editor().fields.size() > 14) err << "a field record for a control that takes no text; ";
    for (const auto& [id, f] : w.editor().fields) {
        const int32_t n = int32_t(f.text.size());
        if (f.caret < 0 || f.caret > n) err << "field " << toInt(id) << " caret " << f.caret << "; ";
        if (f.anchor < -1 || f.anchor > n) err << "field " << toInt(id) << " anchor " << f.anchor << "; ";
    }
    if (w.running() && (w.lastRun()->done() < 0 || w.lastRun()->done() > int32_t(w.lastRun()->plan().size())))
        err << "items done; ";
    return err.str();
}

}  // namespace zv::test
