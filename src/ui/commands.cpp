// The list commands, the run (start, ticks, cancel, results) and undo.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/report.h"
#include "engine/run.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/texts.h"

namespace zv {

void MainWindow::addFile(const std::wstring& path) { list.addFile(path, fs.pathStyle()); }

void MainWindow::addFiles() {
    const std::vector<std::wstring> paths = hostRef.openFilesDialog();
    if (paths.empty()) return;  // cancelled: nothing changes
    addPaths(paths);
}

void MainWindow::removeSelected() {
    if (runState.running || runState.planning || runState.undoing) return;
    const int32_t r = viewState.selectedRow;
    if (r < 0 || r >= int32_t(list.displayOrder().size())) return;
    list.removeEntry(list.displayOrder()[size_t(r)]);
    runState.notes.clear();  // the entries after it moved up
    viewState.selectedRow = -1;
    refreshPreview();
}

void MainWindow::clearList() {
    // Clearing stops the walks: what they would add goes with the rest.
    stopWalks();
    if (runState.running || runState.planning || runState.undoing || list.entries().empty()) return;
    list.clear();
    runState.notes.clear();
    forgetFolders();
    viewState.selectedRow = -1;
    viewState.scrollY = 0;
    refreshPreview();
    hostRef.releaseMemory();
}

void MainWindow::sortByColumn(int32_t column) {
    list.chooseSortColumn(column);
    refreshPreview();
}

void MainWindow::requestClose() {
    if (!runState.running) {
        hostRef.close();
        return;
    }
    // Items run whole within a tick, so the next one is a boundary.
    runState.run->cancel();
    runState.closeAfterRun = true;
}

void MainWindow::showResults(const std::vector<JournalEntry>& unsettled) {
    const RenameRun& run = *runState.run;
    const int32_t cancelledLeft = run.cancelled() ? run.remaining() : 0;
    hostRef.messageBox(runResultText(run.counters(), run.cancelled(), cancelledLeft,
                                     failuresNotice(run.plan(), fs.pathStyle()), leftoverNotice(unsettled, {}, fs)),
                       uitext::CaptionResults, MessageIcon::Information);
}

std::wstring MainWindow::resultText(int32_t entry, bool& marked) const {
    marked = true;
    const auto note = runState.notes.find(entry);
    if (note != runState.notes.end()) return note->second;
    const std::vector<FileEntry>& entries = list.entries();
    const PreviewRow* row = size_t(entry) < previewRows.size() ? &previewRows[size_t(entry)] : nullptr;
    if (row) {
        switch (row->conflict) {
            case ConflictKind::None: break;
            case ConflictKind::NameRefused: return nameCheckText(row->check, fs.pathStyle());
            case ConflictKind::DuplicateInBatch:
                if (size_t(row->sameAs) < entries.size())
                    return uitext::SameNamePrefix + entries[size_t(row->sameAs)].name + uitext::SameNameSuffix;
                return uitext::SameNameInBatch;
            case ConflictKind::ExistsInFolder: return uitext::NameTakenInFolder;
            case ConflictKind::Undecided: return uitext::NameNotWorkedOut;
            case ConflictKind::NoValue: return missingFactText(row->missing);
        }
    }
    marked = false;
    return size_t(entry) < entries.size() ? entries[size_t(entry)].renamedName : std::wstring();
}

void MainWindow::askToUndo() {
    if (runState.running || runState.planning || runState.undoing || undoHistory.empty()) return;
    const size_t files = undoHistory.newest().size();
    if (files > UndoAsksAbove &&
        !hostRef.askYesNo(undoQuestionText(files), uitext::CaptionUndo))
        return;
    undo();
}

std::wstring MainWindow::skippedRowsQuestion() const {
    // A conflict is skipped only where the policy skips; otherwise it gets a number.
    const bool conflictsSkip = ruleEditor.rules.conflictPolicy == ConflictPolicy::Skip;
    SkippedRows rows;
    for (const PreviewRow& row : previewRows) {
        switch (row.conflict) {
            case ConflictKind::None: break;
            case ConflictKind::NameRefused: ++rows.refused; break;
            case ConflictKind::Undecided: ++rows.undecided; break;
            case ConflictKind::NoValue: ++rows.noValue; break;
            case ConflictKind::DuplicateInBatch:
            case ConflictKind::ExistsInFolder:
                if (conflictsSkip) ++rows.conflicts;
                break;
        }
    }
    return startQuestionText(rows);
}

void MainWindow::undo() {
    if (runState.running || runState.planning || runState.undoing || undoHistory.empty()) return;
    // The batch leaves the history here; its files are moved back on the
    // worker (a large batch takes seconds), and the list follows them there.
    runState.undoing = true;
    runState.undoingSince = std::chrono::steady_clock::now();
    runState.undoCount = int32_t(undoHistory.newest().size());
    hostRef.invalidate();
    taskWorker.submit([this, batch = undoHistory.takeNewest(), folder = runState.stateFolder](const std::atomic<bool>&) {
        // Moves through a temporary name are journaled as a run's are;
        // without a journal they go on all the same. An undo, once begun,
        // goes to its end: each move is quick, and half a batch back is
        // worse than none.
        JournalFile journal(fs, folder);
        std::vector<UndoFailure> failed;
        std::vector<UndoPair> pairs = undoBatch(batch, fs, engine.temporaryNames(), &journal, &failed);
        std::vector<JournalEntry> unsettled = journal.endKeepingPresent();
        post([this, pairs = std::move(pairs), unsettled = std::move(unsettled), failed = std::move(failed)] {
            undoArrived(pairs, unsettled, failed);
        });
    });
    watchWork();
}

void MainWindow::undoArrived(const std::vector<UndoPair>& pairs, const std::vector<JournalEntry>& unsettled,
                             const std::vector<UndoFailure>& failed) {
    runState.undoing = false;
    runState.notes.clear();
    list.applyUndo(pairs, fs.pathStyle());
    // Files whose folder cannot be reached now stay in the history, as the
    // newest batch, for a later undo; the rest of the batch is done with.
    UndoBatch unreached;
    for (auto it = failed.rbegin(); it != failed.rend(); ++it)
        if (it->check == UndoCheck::Unreachable) unreached.push_back(it->pair);
    undoHistory.pushBatch(std::move(unreached));
    keepUndoHistory();
    forgetFolders();
    refreshPreview();
    std::wstring notice = leftoverNotice(unsettled, {}, fs);
    if (const std::wstring left = undoFailureNotice(failed, fs.pathStyle()); !left.empty())
        notice += (notice.empty() ? L"" : L"\n\n") + left;
    hostRef.messageBox(undoResultText(pairs.size(), notice), uitext::CaptionUndo, MessageIcon::Information);
}

}  // namespace zv
