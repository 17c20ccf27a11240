// What is kept between runs, as the window sees it: the rule sets (the name
// field and the menu in the header), the last rules at start and their
// option, the undo history on the disk, and the one box that says what of
// it could not be read or written.
#include <algorithm>
#include <cmath>

#include "engine/report.h"
#include "engine/stored.h"
#include "ui/canvas.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"
#include "ui/texts.h"

namespace zv {

namespace {

constexpr float RowHeight = 24;
constexpr float DropWidth = 300;
// The rows after the sets: save, rename, delete, export, import, defaults, the option.
constexpr int32_t ActionRows = 7;

// The name field's text without blanks at either end.
std::wstring trimmed(const std::wstring& s) {
    const size_t from = s.find_first_not_of(L" \t");
    if (from == std::wstring::npos) return {};
    return s.substr(from, s.find_last_not_of(L" \t") - from + 1);
}

bool hasSet(const std::vector<NamedRules>& sets, const std::wstring& name) {
    return std::any_of(sets.begin(), sets.end(), [&](const NamedRules& s) { return s.name == name; });
}

// The sets the open menu has room for, below its button.
size_t shownSets(const Layout& layout, int clientHeight, size_t sets) {
    const RectF button = layout.widgetRect(WidgetId::RuleSetMenu);
    const float room = float(clientHeight) - (button.y + button.h + 4) - 12;
    const int32_t rows = std::max(1, int32_t(std::floor(room / RowHeight)) - ActionRows);
    return std::min(sets, size_t(rows));
}

RectF menuDrop(const Layout& layout, size_t rows) {
    const RectF button = layout.widgetRect(WidgetId::RuleSetMenu);
    return {button.x, button.y + button.h + 4, DropWidth, RowHeight * float(rows) + 6};
}

int32_t rowAt(const RectF& drop, int y, size_t rows) {
    const float at = float(y) - drop.y - 3;
    if (at < 0) return -1;
    const int32_t row = int32_t(std::floor(at / RowHeight));
    return size_t(row) < rows ? row : -1;
}

}  // namespace

RectF ruleSetMenuDrop(const MainWindow& w) { return menuDrop(w.layout(), w.ruleSetMenu().size()); }

// ---- the files ----------------------------------------------------------------

void MainWindow::openStore(std::wstring configFolder, std::wstring stateFolder) {
    rememberedWork.store = std::make_unique<Store>(fs, std::move(configFolder), std::move(stateFolder));
    Store& store = *rememberedWork.store;
    store.load();
    if (store.settings().restoreLastRules && store.settings().hasLastRules) loadRules(store.settings().lastRules);
    // Runs of this session (none yet, as a rule) stay the newest.
    std::vector<UndoBatch> kept = store.undoHistory();
    for (const UndoBatch& batch : undoHistory.all()) kept.push_back(batch);
    undoHistory.replaceAll(std::move(kept));
    tellStoreProblems();
}

void MainWindow::tellStoreProblems() {
    if (!rememberedWork.store) return;
    const std::vector<StoreProblem> problems = rememberedWork.store->takeProblems();
    if (problems.empty()) return;
    hostRef.messageBox(storeProblemText(problems), uitext::CaptionNotice, MessageIcon::Warning);
}

void MainWindow::keepUndoHistory() {
    if (!rememberedWork.store) return;
    rememberedWork.store->saveUndoHistory(undoHistory.all());
    tellStoreProblems();
}

void MainWindow::keepSettings() {
    if (!rememberedWork.store) return;
    commitFields();
    StoredSettings settings = rememberedWork.store->settings();
    settings.hasLastRules = true;
    settings.lastRules = ruleEditor.rules;
    // The window is going: a failure was said at the start, or is said now
    // by no one; the old file stays whole either way.
    rememberedWork.store->saveSettings(settings);
    rememberedWork.store->takeProblems();
}

// ---- the menu's rows ------------------------------------------------------------

std::vector<RuleSetMenuItem> MainWindow::ruleSetMenu() const {
    std::vector<RuleSetMenuItem> items;
    const Store* store = rememberedWork.store.get();
    static const std::vector<NamedRules> none;
    const std::vector<NamedRules>& sets = store ? store->ruleSets() : none;
    const size_t shown = shownSets(viewState.layout, viewState.height, sets.size());
    for (size_t i = 0; i < shown; ++i) items.push_back({RuleSetAction::Load, sets[i].name, sets[i].name, true, false});
    if (sets.empty()) items.push_back({RuleSetAction::Load, uitext::RuleSetNoSets, {}, false, false});

    const std::wstring name = trimmed(field(WidgetId::RuleSetName).text);
    const std::wstring& chosen = rememberedWork.chosen;
    const bool can = store != nullptr && !runState.running;
    items.push_back({RuleSetAction::Save, name.empty() ? uitext::RuleSetSaveNoName : fillText(uitext::RuleSetSave, name),
                     name, can && !name.empty(), false});
    // A rename never takes the name of another set: that set would be lost.
    const bool renames = can && !chosen.empty() && hasSet(sets, chosen) && !name.empty() && !hasSet(sets, name);
    items.push_back({RuleSetAction::Rename, renames ? fillText(uitext::RuleSetRename, chosen, name)
                                                    : std::wstring(uitext::RuleSetRenameNone),
                     name, renames, false});
    const std::wstring doomed = hasSet(sets, name) ? name : hasSet(sets, chosen) ? chosen : std::wstring();
    items.push_back({RuleSetAction::Delete, doomed.empty() ? std::wstring(uitext::RuleSetDeleteNone)
                                                           : fillText(uitext::RuleSetDelete, doomed),
                     doomed, can && !doomed.empty(), false});
    items.push_back({RuleSetAction::Export, uitext::RuleSetExport, name, true, false});
    items.push_back({RuleSetAction::Import, uitext::RuleSetImport, {}, !runState.running, false});
    items.push_back({RuleSetAction::Defaults, uitext::RuleSetDefaults, {}, !runState.running, false});
    items.push_back({RuleSetAction::RestoreOption, uitext::RuleSetRestoreOption, {}, store != nullptr,
                     store && store->settings().restoreLastRules});
    return items;
}

// ---- what the rows do -------------------------------------------------------------

bool MainWindow::loadRuleSet(const std::wstring& name) {
    if (!rememberedWork.store || runState.running) return false;
    for (const NamedRules& set : rememberedWork.store->ruleSets()) {
        if (set.name != name) continue;
        loadRules(set.rules);
        rememberedWork.chosen = name;
        const int32_t end = int32_t(name.size());
        ruleEditor.fields[WidgetId::RuleSetName] = TextField{name, end, -1};
        hostRef.invalidate();
        return true;
    }
    return false;
}

void MainWindow::saveRuleSet() {
    const std::wstring name = trimmed(field(WidgetId::RuleSetName).text);
    if (!rememberedWork.store || name.empty() || runState.running) return;
    commitFields();
    rememberedWork.store->saveRuleSet({name, ruleEditor.rules});
    rememberedWork.chosen = name;
    tellStoreProblems();
    hostRef.invalidate();
}

void MainWindow::restoreDefaultRules() {
    if (runState.running) return;
    loadRules(windowRuleDefaults());
    rememberedWork.chosen.clear();
    hostRef.invalidate();
}

void MainWindow::runRuleSetAction(const RuleSetMenuItem& item) {
    if (!item.enabled) return;
    Store* store = rememberedWork.store.get();
    switch (item.action) {
    case RuleSetAction::Load: loadRuleSet(item.name); break;
    case RuleSetAction::Save: saveRuleSet(); break;
    case RuleSetAction::Rename:
        if (!store) break;
        store->renameRuleSet(rememberedWork.chosen, item.name);
        rememberedWork.chosen = item.name;
        tellStoreProblems();
        break;
    case RuleSetAction::Delete:
        if (!store || !hostRef.askYesNo(fillText(uitext::RuleSetDeleteQuestion, item.name), uitext::CaptionNotice)) break;
        store->deleteRuleSet(item.name);
        if (rememberedWork.chosen == item.name) rememberedWork.chosen.clear();
        tellStoreProblems();
        break;
    case RuleSetAction::Export: {
        commitFields();
        const std::wstring name = item.name.empty() ? std::wstring(uitext::RuleSetDefaultName) : item.name;
        const std::wstring path = hostRef.saveRuleSetDialog(name + uitext::RuleSetFileSuffix);
        if (path.empty()) break;
        const std::string bytes = exportedRulesToJson({name, ruleEditor.rules});
        if (!fs.writeWholeFile(path, bytes.data(), bytes.size()))
            hostRef.messageBox(fillText(uitext::RuleSetExportFailed, path), uitext::CaptionNotice, MessageIcon::Error);
        break;
    }
    case RuleSetAction::Import: {
        const std::wstring path = hostRef.openRuleSetDialog();
        if (path.empty()) break;
        std::string bytes;
        NamedRules set;
        if (readStoredBytes(fs, path, bytes) != StoredStatus::Ok ||
            exportedRulesFromJson(bytes, set) != StoredStatus::Ok) {
            hostRef.messageBox(fillText(uitext::RuleSetImportFailed, path), uitext::CaptionNotice, MessageIcon::Error);
            break;
        }
        // The file's own name for the set, else the file's; a set already
        // called so with other rules is never overwritten by an import.
        if (set.name.empty()) set.name = fileNameOf(path, fs.pathStyle());
        loadRules(set.rules);
        const int32_t end = int32_t(set.name.size());
        ruleEditor.fields[WidgetId::RuleSetName] = TextField{set.name, end, -1};
        if (store) {
            store->rereadRuleSets();
            std::wstring name = set.name;
            for (int n = 2; n < 1000; ++n) {
                const auto& sets = store->ruleSets();
                const auto same = std::find_if(sets.begin(), sets.end(), [&](const NamedRules& s) { return s.name == name; });
                if (same == sets.end() || same->rules == set.rules) break;
                name = set.name + L" (" + std::to_wstring(n) + L")";
            }
            set.name = name;
            store->saveRuleSet(set);
            rememberedWork.chosen = name;
            ruleEditor.fields[WidgetId::RuleSetName] = TextField{name, int32_t(name.size()), -1};
            tellStoreProblems();
        }
        break;
    }
    case RuleSetAction::Defaults: restoreDefaultRules(); break;
    case RuleSetAction::RestoreOption: {
        if (!store) break;
        StoredSettings settings = store->settings();
        settings.restoreLastRules = !settings.restoreLastRules;
        commitFields();
        settings.hasLastRules = true;
        settings.lastRules = ruleEditor.rules;
        store->saveSettings(settings);
        tellStoreProblems();
        break;
    }
    }
    hostRef.invalidate();
}

// ---- the menu's mouse and keys -------------------------------------------------------

void MainWindow::closeRuleSetMenu() {
    if (!rememberedWork.menuOpen) return;
    rememberedWork.menuOpen = false;
    hostRef.invalidate();
}

bool MainWindow::ruleSetMenuPress(WidgetId id, int y) {
    if (rememberedWork.menuOpen) {
        closeRuleSetMenu();
        if (id != WidgetId::RuleSetMenu) return false;  // the press goes on to what it hit
        const std::vector<RuleSetMenuItem> items = ruleSetMenu();
        const int32_t row = rowAt(menuDrop(viewState.layout, items.size()), y, items.size());
        if (row >= 0) runRuleSetAction(items[size_t(row)]);
        return true;
    }
    if (id != WidgetId::RuleSetMenu) return false;
    setFocus(WidgetId::RuleSetMenu);
    // Another window may have saved a set since.
    if (rememberedWork.store) rememberedWork.store->rereadRuleSets();
    rememberedWork.menuOpen = true;
    rememberedWork.menuHover = -1;
    hostRef.invalidate();
    return true;
}

void MainWindow::ruleSetMenuMove(int y) {
    if (!rememberedWork.menuOpen) return;
    const size_t rows = ruleSetMenu().size();
    const RectF drop = menuDrop(viewState.layout, rows);
    const int32_t row = viewState.hover == WidgetId::RuleSetMenu && float(y) >= drop.y ? rowAt(drop, y, rows) : -1;
    if (row != rememberedWork.menuHover) {
        rememberedWork.menuHover = row;
        hostRef.invalidate();
    }
}

bool MainWindow::ruleSetMenuKey(Key key) {
    int32_t& hover = rememberedWork.menuHover;
    if (!rememberedWork.menuOpen) {
        if (key != Key::Enter && key != Key::Space && key != Key::Down && key != Key::Up) return false;
        if (rememberedWork.store) rememberedWork.store->rereadRuleSets();
        rememberedWork.menuOpen = true;
        hover = 0;
        hostRef.invalidate();
        return true;
    }
    const std::vector<RuleSetMenuItem> items = ruleSetMenu();
    const int32_t last = int32_t(items.size()) - 1;
    if (moveHover(hover, key, last)) key = Key::Other;  // moved: nothing more to do
    switch (key) {
    case Key::Enter:
    case Key::Space:
        if (hover < 0 || hover > last || !items[size_t(hover)].enabled) break;
        rememberedWork.menuOpen = false;
        runRuleSetAction(items[size_t(hover)]);
        break;
    case Key::Escape: rememberedWork.menuOpen = false; break;
    default: break;
    }
    hostRef.invalidate();
    return true;
}

// ---- painting ------------------------------------------------------------------------

void paintRuleSetBar(const MainWindow& w, Canvas& c) {
    const Palette& p = w.palette();
    const WidgetId nameId = WidgetId::RuleSetName;
    const TextField& f = w.field(nameId);
    const bool focused = w.view().focus == nameId;
    const RectF box = w.widgetRect(nameId);
    drawEditBox(c, p, box, f.text, focused, focused ? f.caret : -1, f.anchor, false, w.view().caretVisible);
    if (f.text.empty() && !focused)
        c.drawText(uitext::RuleSetNamePlaceholder, {box.x + TextInset, box.y, box.x + box.w - 4, box.y + box.h},
                   p.textMuted, 12, false, AlignLeading, ParaCenter);
    const std::vector<std::wstring> none;
    drawCombo(c, p, w.widgetRect(WidgetId::RuleSetMenu), uitext::RuleSetMenuLabel, w.remembered().menuOpen, none, -1,
              -1, nullptr);
}

void paintRuleSetMenu(const MainWindow& w, Canvas& c) {
    if (!w.remembered().menuOpen) return;
    const Palette& p = w.palette();
    const std::vector<RuleSetMenuItem> items = w.ruleSetMenu();
    const RectF d = menuDrop(w.layout(), items.size());
    c.fillRoundRect(toBox(d), p.surface, 4);
    c.strokeRoundRect(toBox(d), p.border, 4, 1);
    size_t sets = 0;
    while (sets < items.size() && items[sets].action == RuleSetAction::Load) ++sets;
    for (size_t i = 0; i < items.size(); ++i) {
        const float t = d.y + 3 + RowHeight * float(i);
        if (int32_t(i) == w.remembered().menuHover && items[i].enabled)
            c.fillRoundRect({d.x + 3, t, d.x + d.w - 3, t + RowHeight}, p.hoverFill, 2);
        if (i == sets && i > 0) c.drawLine(d.x + 6, t, d.x + d.w - 6, t, p.border, 1);
        const bool current = items[i].action == RuleSetAction::Load && items[i].name == w.remembered().chosen;
        std::wstring label = items[i].label;
        if (items[i].action == RuleSetAction::RestoreOption) label = (items[i].checked ? L"☑ " : L"☐ ") + label;
        c.drawText(label, {d.x + 12, t, d.x + d.w - 8, t + RowHeight}, items[i].enabled ? p.text : p.textMuted, 12.5f,
                   current, AlignLeading, ParaCenter);
    }
}

}  // namespace zv
