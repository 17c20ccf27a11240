// The list commands, the run (start, ticks, cancel, results) and undo.
#include <algorithm>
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

void MainWindow::addPaths(const std::vector<std::wstring>& paths) {
    // Allowed during a run: entries are only appended, the plan's indices hold.
    list.addPaths(paths, fs);
    refreshPreview();
}

void MainWindow::removeSelected() {
    if (runState.running) return;
    const int32_t r = viewState.selectedRow;
    if (r < 0 || r >= int32_t(list.displayOrder().size())) return;
    list.removeEntry(list.displayOrder()[size_t(r)]);
    viewState.selectedRow = -1;
    refreshPreview();
}

void MainWindow::clearList() {
    if (runState.running || list.entries().empty()) return;
    list.clear();
    viewState.selectedRow = -1;
    viewState.scrollY = 0;
    refreshPreview();
    hostRef.releaseMemory();
}

void MainWindow::sortByColumn(int32_t column) {
    list.chooseSortColumn(column);
    refreshPreview();
}

void MainWindow::startRename() {
    if (runState.running) return;
    if (list.entries().empty()) {
        hostRef.messageBox(uitext::EmptyListNotice, uitext::CaptionNotice, MessageIcon::Information);
        return;
    }
    commitIfFocused();
    runState.run = std::make_unique<RenameRun>(fs, engine.buildPlan(ruleEditor.rules, list.entries()), runState.stateFolder);
    // On the disk before the first move: a crash mid-run can then be undone
    // at the next start. Without it the user decides whether to go on.
    if (runState.run->startJournal() == RenameRun::JournalStart::Failed &&
        !hostRef.askYesNo(text::NoJournalQuestion, uitext::CaptionNotice)) {
        runState.run.reset();
        refreshPreview();
        return;
    }
    runState.closeAfterRun = false;
    runState.running = true;
    hostRef.setTimer(RunTimer, RunTimerPeriodMs);
    hostRef.invalidate();
}

void MainWindow::requestCancel() {
    if (runState.running) runState.run->cancel();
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

void MainWindow::runTick() {
    if (!runState.running) return;
    for (int32_t k = 0; k < StepsPerTick && !runState.run->over(); ++k) {
        const StepOutcome outcome = runState.run->step();
        if (outcome.status == PlanStatus::Done) list.applyRename(outcome.entryIndex, outcome.target, fs.pathStyle());
    }
    hostRef.invalidate();
    if (!runState.run->over()) return;

    hostRef.killTimer(RunTimer);
    runState.running = false;
    // The rest is settled, and the journal goes before the result box waits
    // for the user.
    const std::vector<JournalEntry> unsettled = runState.run->finish();
    // A cancelled run keeps the way back for the files it did rename.
    undoHistory.recordBatch(runState.run->plan());
    refreshPreview();
    if (runState.closeAfterRun) {
        runState.closeAfterRun = false;
        if (!unsettled.empty()) showResults(unsettled);
        hostRef.close();
        return;
    }
    showResults(unsettled);
}

void MainWindow::showResults(const std::vector<JournalEntry>& unsettled) {
    const RenameRun& run = *runState.run;
    const int32_t cancelledLeft = run.cancelled() ? run.remaining() : 0;
    hostRef.messageBox(runResultText(run.counters(), cancelledLeft, leftoverNotice(unsettled, {}, fs)),
                       uitext::CaptionResults, MessageIcon::Information);
}

void MainWindow::undo() {
    if (runState.running || undoHistory.empty()) return;
    // Moves through a temporary name are journaled as a run's are; without
    // a journal they go on all the same.
    JournalFile journal(fs, runState.stateFolder);
    const std::vector<UndoPair> pairs = undoHistory.undoLast(fs, engine.temporaryNames(), &journal);
    const std::vector<JournalEntry> unsettled = journal.endKeepingPresent();
    list.applyUndo(pairs, fs.pathStyle());
    refreshPreview();
    hostRef.messageBox(undoResultText(pairs.size(), leftoverNotice(unsettled, {}, fs)), uitext::CaptionUndo,
                       MessageIcon::Information);
}

}  // namespace zv
