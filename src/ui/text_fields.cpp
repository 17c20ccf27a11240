// Editing of the rule pages' text fields, the clipboard, and the commit of
// every field into the rules followed by a fresh preview.
#include <algorithm>
#include <climits>

#include "ui/main_window.h"

namespace zv {

namespace {

int32_t length(const TextField& f) { return int32_t(f.text.size()); }

}  // namespace

int32_t parseIntOr(const std::wstring& text, int32_t old) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r' ||
                               text[i] == L'\v' || text[i] == L'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    int64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - L'0');
        // Past the 32-bit range already: no later digit can bring it back.
        if (value > int64_t(INT32_MAX) + 1) return old;
    }
    if (!digits) return old;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return old;
    return int32_t(value);
}

void filterNumeric(TextField& f) {
    std::wstring out;
    out.reserve(f.text.size());
    for (size_t i = 0; i < f.text.size(); ++i) {
        const wchar_t c = f.text[i];
        if ((c >= L'0' && c <= L'9') || (c == L'-' && i == 0)) out.push_back(c);
    }
    if (out == f.text) return;
    f.text = std::move(out);
    if (f.caret > length(f)) f.caret = length(f);
    // Keep the anchor inside the shorter text too, so the selection stays valid.
    if (f.anchor > length(f)) f.anchor = length(f);
}

void MainWindow::eraseSelection(TextField& f) {
    const int32_t a = std::clamp(f.selectionStart(), 0, length(f));
    const int32_t b = std::clamp(f.selectionEnd(), 0, length(f));
    f.text.erase(size_t(a), size_t(b - a));
    f.caret = a;
    f.anchor = -1;
}

void MainWindow::commitFields() {
    auto num = [&](WidgetId id, int32_t& member) { member = parseIntOr(field(id).text, member); };
    ruleEditor.rules.nameTemplate = field(WidgetId::TemplateEdit).text;
    num(WidgetId::StartNum, ruleEditor.rules.startNumber);
    num(WidgetId::StepNum, ruleEditor.rules.step);
    num(WidgetId::DigitsNum, ruleEditor.rules.digits);
    ruleEditor.rules.findText = field(WidgetId::FindEdit).text;
    ruleEditor.rules.replaceText = field(WidgetId::ReplaceEdit).text;
    ruleEditor.rules.prefix = field(WidgetId::PrefixEdit).text;
    ruleEditor.rules.suffix = field(WidgetId::SuffixEdit).text;
    num(WidgetId::InsertPosNum, ruleEditor.rules.insertPosition);
    ruleEditor.rules.insertText = field(WidgetId::InsertTextEdit).text;
    num(WidgetId::RangeStartNum, ruleEditor.rules.rangeStart);
    num(WidgetId::RangeCountNum, ruleEditor.rules.rangeCount);
    ruleEditor.rules.deleteText = field(WidgetId::DeleteTextEdit).text;
}

void MainWindow::previewAfterEdit() {
    if (!hostRef.pacesFrames()) {
        refreshPreview();
        return;
    }
    // The rules follow the text at once (the summary shows them); only the
    // preview waits for the frame.
    commitFields();
    previewPending = true;
    hostRef.invalidate();
}

void MainWindow::rememberEdit(const TextField& before, RuleEditor::EditRun run) {
    RuleEditor::FieldHistory& h = ruleEditor.history[viewState.focus];
    h.redo.clear();
    if (run != RuleEditor::EditRun::None && h.growing == run && !h.undo.empty()) return;
    h.undo.push_back(before);
    if (h.undo.size() > FieldUndoSteps) h.undo.erase(h.undo.begin());
    h.growing = run;
}

void MainWindow::endEditRun() {
    const auto h = ruleEditor.history.find(viewState.focus);
    if (h != ruleEditor.history.end()) h->second.growing = RuleEditor::EditRun::None;
}

void MainWindow::undoFieldEdit(bool redo) {
    if (!isTextField(viewState.focus) || !isLive(viewState.focus)) return;
    RuleEditor::FieldHistory& h = ruleEditor.history[viewState.focus];
    std::vector<TextField>& from = redo ? h.redo : h.undo;
    std::vector<TextField>& to = redo ? h.undo : h.redo;
    if (from.empty()) return;
    TextField& f = fieldRecord(viewState.focus);
    to.push_back(f);
    f = std::move(from.back());
    from.pop_back();
    h.growing = RuleEditor::EditRun::None;
    const int32_t size = length(f);
    f.caret = std::clamp(f.caret, 0, size);
    if (f.anchor > size) f.anchor = size;
    previewAfterEdit();
}

void MainWindow::focusField(WidgetId id) {
    endEditRun();
    if (isTextField(viewState.focus)) refreshPreview();
    viewState.focus = id;
    endEditRun();  // typing after coming back is a step of its own
    viewState.caretVisible = true;
}

void MainWindow::setField(WidgetId id, const TextField& state) {
    if (!isTextField(id)) return;
    focusField(id);
    TextField& f = fieldRecord(id);
    if (f.text != state.text) rememberEdit(f, RuleEditor::EditRun::None);
    f = state;
    const int32_t size = int32_t(f.text.size());
    f.caret = std::clamp(f.caret, 0, size);
    if (f.anchor > size) f.anchor = size;
    previewAfterEdit();
}

void MainWindow::commitIfFocused() {
    if (isTextField(viewState.focus)) refreshPreview();
}

void MainWindow::onChar(wchar_t u) {
    viewState.caretVisible = true;
    if (!isTextField(viewState.focus) || u < 32) return;
    if (!isLive(viewState.focus)) return;
    TextField& f = fieldRecord(viewState.focus);
    if (isNumericField(viewState.focus)) {
        const bool digit = u >= L'0' && u <= L'9';
        if (!digit && !(u == L'-' && f.text.empty())) return;
    }
    rememberEdit(f, f.anchor >= 0 ? RuleEditor::EditRun::None : RuleEditor::EditRun::Typing);
    if (f.anchor >= 0) eraseSelection(f);
    f.caret = std::clamp(f.caret, 0, length(f));
    f.text.insert(size_t(f.caret), 1, u);
    ++f.caret;
    previewAfterEdit();
}

bool moveCaret(TextField& f, Key key, bool shift) {
    int32_t to = 0;
    switch (key) {
    case Key::Left: to = !shift && f.hasSelection() ? f.selectionStart() : std::max(f.caret - 1, 0); break;
    case Key::Right: to = !shift && f.hasSelection() ? f.selectionEnd() : std::min(f.caret + 1, length(f)); break;
    case Key::Home: to = 0; break;
    case Key::End: to = length(f); break;
    default: return false;
    }
    if (!shift) f.anchor = -1;
    else if (f.anchor < 0) f.anchor = f.caret;
    f.caret = to;
    return true;
}

bool MainWindow::fieldKey(Key key, bool ctrl, bool shift) {
    TextField& f = fieldRecord(viewState.focus);
    // Keep positions inside the text whatever set them.
    f.caret = std::clamp(f.caret, 0, length(f));
    if (f.anchor > length(f)) f.anchor = length(f);
    if (editKey(f, key, ctrl)) return true;
    if (!moveCaret(f, key, shift)) return false;
    endEditRun();
    hostRef.invalidate();
    return true;
}

bool MainWindow::editKey(TextField& f, Key key, bool ctrl) {
    if (ctrl) {
        switch (key) {
        case Key::A:
            f.caret = length(f);
            f.anchor = 0;
            hostRef.invalidate();
            return true;
        case Key::C: copySelection(); return true;
        case Key::X: cutSelection(); return true;
        case Key::V: pasteClipboard(); return true;
        default: break;
        }
    }
    if (key != Key::Back && key != Key::Delete) return false;
    const bool erases = f.anchor >= 0 || (key == Key::Back ? f.caret >= 1 : f.caret < length(f));
    if (erases) rememberEdit(f, f.anchor >= 0 ? RuleEditor::EditRun::None : RuleEditor::EditRun::Erasing);
    if (f.anchor >= 0) {
        eraseSelection(f);
    } else if (key == Key::Back && f.caret >= 1) {
        f.text.erase(size_t(f.caret - 1), 1);
        --f.caret;
    } else if (key == Key::Delete && f.caret < length(f)) {
        f.text.erase(size_t(f.caret), 1);
    } else {
        return true;  // nothing to erase
    }
    previewAfterEdit();
    return true;
}

void MainWindow::copySelection() {
    if (!isTextField(viewState.focus)) return;
    const TextField& f = fieldRecord(viewState.focus);
    std::wstring text;
    if (f.anchor < 0) {
        text = f.text;
    } else {
        const int32_t a = std::clamp(f.selectionStart(), 0, length(f));
        const int32_t b = std::clamp(f.selectionEnd(), 0, length(f));
        text = f.text.substr(size_t(a), size_t(b - a));
    }
    if (text.empty()) return;
    hostRef.setClipboardText(text);
}

void MainWindow::cutSelection() {
    if (!isTextField(viewState.focus)) return;
    copySelection();
    TextField& f = fieldRecord(viewState.focus);
    rememberEdit(f, RuleEditor::EditRun::None);
    if (f.anchor < 0) {
        f.text.clear();
        f.caret = 0;
    } else {
        eraseSelection(f);
    }
    previewAfterEdit();
}

void MainWindow::pasteClipboard() {
    if (!isTextField(viewState.focus)) return;
    std::wstring clip;
    if (!hostRef.getClipboardText(clip)) return;
    // Control characters (line breaks, tabs) are dropped; the pieces close up.
    clip.erase(std::remove_if(clip.begin(), clip.end(), [](wchar_t c) { return c < 32; }), clip.end());
    if (clip.empty()) return;
    TextField& f = fieldRecord(viewState.focus);
    rememberEdit(f, RuleEditor::EditRun::None);
    if (f.anchor >= 0) eraseSelection(f);
    const int32_t at = std::clamp(f.caret, 0, length(f));
    f.text.insert(size_t(at), clip);
    f.caret = at + int32_t(clip.size());
    if (isNumericField(viewState.focus)) filterNumeric(f);
    previewAfterEdit();
}

}  // namespace zv
