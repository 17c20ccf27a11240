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

void MainWindow::removeSelected() {
    if (runState.running || runState.planning) return;
    const int32_t r = viewState.selectedRow;
    if (r < 0 || r >= int32_t(list.displayOrder().size())) return;
    list.removeEntry(list.displayOrder()[size_t(r)]);
    viewState.selectedRow = -1;
    refreshPreview();
}

void MainWindow::clearList() {
    // Clearing stops the walks: what they would add goes with the rest.
    stopWalks();
    if (runState.running || runState.planning || list.entries().empty()) return;
    list.clear();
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
    hostRef.messageBox(runResultText(run.counters(), cancelledLeft, leftoverNotice(unsettled, {}, fs)),
                       uitext::CaptionResults, MessageIcon::Information);
}

void MainWindow::undo() {
    if (runState.running || runState.planning || undoHistory.empty()) return;
    // Moves through a temporary name are journaled as a run's are; without
    // a journal they go on all the same.
    JournalFile journal(fs, runState.stateFolder);
    const std::vector<UndoPair> pairs = undoHistory.undoLast(fs, engine.temporaryNames(), &journal);
    const std::vector<JournalEntry> unsettled = journal.endKeepingPresent();
    list.applyUndo(pairs, fs.pathStyle());
    forgetFolders();
    refreshPreview();
    hostRef.messageBox(undoResultText(pairs.size(), leftoverNotice(unsettled, {}, fs)), uitext::CaptionUndo,
                       MessageIcon::Information);
}

}  // namespace zv
