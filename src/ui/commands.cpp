// The list commands, the run (start, ticks, cancel, results) and undo.
#include <algorithm>
#include <cwchar>
#include <string>
#include <unordered_map>

#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/log.h"
#include "ui/main_window.h"
#include "ui/texts.h"

namespace zv {

void MainWindow::addFile(const std::wstring& path) { list.addFile(path, fs.pathStyle()); }

void MainWindow::addFiles() {
    const std::vector<std::wstring> paths = host.openFilesDialog();
    if (paths.empty()) return;  // cancelled: nothing changes
    addPaths(paths);
}

void MainWindow::addPaths(const std::vector<std::wstring>& paths) {
    // Allowed during a run: entries are only appended, the plan's indices hold.
    list.addPaths(paths, fs);
    refreshPreview();
}

void MainWindow::removeSelected() {
    if (running) return;
    const int32_t r = selectedRow;
    if (r < 0 || r >= int32_t(list.displayOrder.size())) return;
    list.removeEntry(list.displayOrder[size_t(r)]);
    selectedRow = -1;
    refreshPreview();
}

void MainWindow::clearList() {
    if (running || list.entries.empty()) return;
    list.clear();
    selectedRow = -1;
    scrollY = 0;
    refreshPreview();
    host.releaseMemory();
}

void MainWindow::sortByColumn(int32_t column) {
    list.chooseSortColumn(column);
    refreshPreview();
}

void MainWindow::startRename() {
    if (running) return;
    if (list.entries.empty()) {
        host.messageBox(uitext::EmptyListNotice, uitext::CaptionNotice, MessageIcon::Information);
        return;
    }
    commitIfFocused();
    engine.counters = RunCounters{};
    cancelRequested = false;
    plan = engine.buildPlan(uiRules, list.entries);
    // On the disk before the first move: a crash mid-run can then be undone
    // at the next start. Without it the user decides whether to go on.
    const RunJournal planned = journalForPlan(fs, plan);
    if (!planned.entries.empty() &&
        !(beginRunJournal(fs, stateFolder, journal) && writeRunJournal(fs, journal.path, planned))) {
        endRunJournal(fs, journal, {});
        if (!host.askYesNo(text::NoJournalQuestion, uitext::CaptionNotice)) {
            plan.clear();
            refreshPreview();
            return;
        }
    }
    closeAfterRun = false;
    running = true;
    nextStep = 0;
    // A move that must hold its name with an empty file first says so in the
    // journal beforehand, so recovery can tell that file from the user's.
    runNote = reservationNoteFor(fs, journal.path);
    host.setTimer(RunTimer, RunTimerPeriodMs);
    host.invalidate();
}

void MainWindow::requestCancel() {
    if (running) cancelRequested = true;
}

void MainWindow::requestClose() {
    if (!running) {
        host.close();
        return;
    }
    // Items run whole within a tick, so the next one is a boundary.
    cancelRequested = true;
    closeAfterRun = true;
}

void MainWindow::runTick() {
    if (!running) return;
    for (int32_t k = 0; k < StepsPerTick; ++k) {
        if (nextStep >= int32_t(plan.size()) || cancelRequested) break;
        PlanItem& item = plan[size_t(nextStep)];
        const PlanStatus status = engine.executeItem(item, runNote ? &runNote : nullptr);
        ++nextStep;
        // A first move refused because its temporary name was taken moved
        // nothing: the journal hears so at once, or a later start would take
        // whatever is under that name for this item's file.
        if (status == PlanStatus::Failed && !item.mayBeUnderTemporaryName && journal.lock != 0 &&
            !item.tempPath.empty() && item.message.compare(0, std::wcslen(text::FirstMoveFailed), text::FirstMoveFailed) == 0)
            noteUntouched(fs, journal.path, item.tempPath);
        const int32_t e = item.entryIndex;
        if (status == PlanStatus::Done && e >= 0 && size_t(e) < list.entries.size()) {
            list.setEntryPath(e, item.target);  // the key moves with the path
            markRenamed(list.entries[size_t(e)], item, fs.pathStyle());
        }
    }
    host.invalidate();

    if (!cancelRequested && nextStep < int32_t(plan.size())) return;
    host.killTimer(RunTimer);
    running = false;
    // A file whose moves both failed (or that moved although the call said
    // otherwise) is still under its temporary name: its journal entry stays
    // on the disk until a later start settles it. The rest is settled, and
    // the journal goes before the result box waits for the user. An item
    // whose first move never happened is settled whatever is at its
    // temporary name: that is not its file.
    std::vector<JournalEntry> unsettled;
    for (int32_t i = 0; i < nextStep && size_t(i) < plan.size(); ++i) {
        const PlanItem& item = plan[size_t(i)];
        if (item.status == PlanStatus::Failed && item.mayBeUnderTemporaryName &&
            fs.status(item.tempPath) != PathKind::Missing)
            unsettled.push_back({item.source, item.tempPath, item.target});
    }
    runNote = nullptr;
    endRunJournal(fs, journal, unsettled);
    // A cancelled run keeps the way back for the files it did rename.
    undoHistory.recordBatch(plan);
    refreshPreview();
    if (closeAfterRun) {
        closeAfterRun = false;
        if (!unsettled.empty()) showResults(unsettled);
        host.close();
        return;
    }
    showResults(unsettled);
}

void MainWindow::showResults(const std::vector<JournalEntry>& unsettled) {
    const RunCounters& c = engine.counters;
    using std::to_wstring;
    std::wstring text = uitext::ResultTitle + to_wstring(c.renamed) + uitext::ResultSkipped + to_wstring(c.skipped) +
                        uitext::ResultUnchanged + to_wstring(c.unchanged) + uitext::ResultFailed +
                        to_wstring(c.failed) + uitext::ResultEnd;
    if (cancelRequested && nextStep < int32_t(plan.size()))
        text += uitext::ResultCancelledPrefix + to_wstring(int32_t(plan.size()) - nextStep) +
                uitext::ResultCancelledSuffix;
    if (!unsettled.empty()) text += L"\n\n" + leftoverNotice(unsettled, {}, fs);
    RenameLog::shared().write(LogInfo, runSummaryText(c));
    host.messageBox(text, uitext::CaptionResults, MessageIcon::Information);
}

void MainWindow::undo() {
    if (running || undoHistory.empty()) return;
    // Moves through a temporary name are journaled as a run's are; no run is
    // going on, so the run's journal slot is free.
    std::vector<JournalEntry> journaled;
    const auto keep = [&](const std::vector<JournalEntry>& steps) {
        journaled.insert(journaled.end(), steps.begin(), steps.end());
        if (journal.lock == 0 && !beginRunJournal(fs, stateFolder, journal)) return;  // the moves go on as before
        RunJournal written;
        written.processId = fs.processId();
        written.entries = journaled;
        addJournalFolders(fs, written);
        writeRunJournal(fs, journal.path, written);
    };
    // Without a journal (or one that cannot take the note) the moves go on,
    // as they go on without the journal.
    const ReservationNote note = [this](const std::wstring& from, const std::wstring& to) {
        if (!journal.path.empty()) noteReservation(fs, journal.path, from, to);
        return true;
    };
    const std::vector<UndoPair> pairs = undoHistory.undoLast(fs, engine.temporaryNames(), keep, &note);
    std::vector<JournalEntry> unsettled;
    for (const JournalEntry& step : journaled)
        if (fs.status(step.tempPath) != PathKind::Missing) unsettled.push_back(step);
    endRunJournal(fs, journal, unsettled);
    // Each pair goes to the first entry holding its path exactly. The holders of
    // each path, lowest index first, are gathered once and kept up to date, so
    // a large batch costs no scan of the list per pair.
    std::unordered_map<std::wstring, std::vector<int32_t>> holders;
    if (!pairs.empty()) {
        holders.reserve(list.entries.size());
        for (size_t i = 0; i < list.entries.size(); ++i) holders[list.entries[i].path].push_back(int32_t(i));
    }
    for (const UndoPair& p : pairs) {
        auto found = holders.find(p.currentPath);
        if (found == holders.end() || found->second.empty()) continue;
        const int32_t i = found->second.front();
        found->second.erase(found->second.begin());
        std::vector<int32_t>& moved = holders[p.formerPath];
        moved.insert(std::lower_bound(moved.begin(), moved.end(), i), i);

        list.setEntryPath(i, p.formerPath);
        FileEntry& entry = list.entries[size_t(i)];
        entry.name = fileNameOf(p.formerPath, fs.pathStyle());
        entry.renamedName.clear();
        entry.status = EntryStatus::None;
    }
    refreshPreview();
    std::wstring text = uitext::UndoDonePrefix + std::to_wstring(pairs.size()) + uitext::UndoDoneSuffix;
    if (!unsettled.empty()) text += L"\n\n" + leftoverNotice(unsettled, {}, fs);
    host.messageBox(text, uitext::CaptionUndo, MessageIcon::Information);
}

}  // namespace zv
