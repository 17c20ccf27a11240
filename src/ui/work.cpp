// The window's long work off its thread: preview passes, folder walks, the
// plan and the run go to workers, and their results come back through the
// host to the window's thread, where only the window's state is changed.
// Where the host has no threads, the same jobs run at once, in order.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/fs.h"
#include "engine/naming.h"
#include "engine/report.h"
#include "engine/run.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/texts.h"

namespace zv {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

void MainWindow::post(std::function<void()> task) {
    hostRef.postToWindow([living = std::weak_ptr<bool>(alive), task = std::move(task)] {
        if (living.lock()) task();
    });
}

// ---- preview ----------------------------------------------------------------

void MainWindow::refreshPreview() {
    previewPending = false;
    commitFields();
    list.clearRenamedMarks();
    // The rows shown stay until the new ones come; the order is rebuilt now
    // for a list that changed in length.
    list.reorder(viewState.selectedRow, previewRows);
    hostRef.invalidate();

    const uint64_t generation = ++workState.previewAsked;
    if (!workState.folders) workState.folders = std::make_shared<FolderIndex>(fs);
    // The newest pass is the only one anybody waits for.
    previewWorker.stopAll();
    if (workState.previewShown + 1 == generation) workState.previewSince = Clock::now();
    // Numbered in the order shown, when that order does not come from the names.
    auto numbering = std::make_shared<std::vector<int32_t>>();
    if (!list.numberingPlaces(*numbering)) numbering.reset();
    // A pass that reads the files can take long on a slow disk: the bar
    // says how far it has come.
    workState.previewReached.reset();
    workState.previewStopReading.reset();
    if (templateNeeds(ruleEditor.rules.nameTemplate).times) {
        workState.previewReached = std::make_shared<std::atomic<int64_t>>(0);
        workState.previewStopReading = std::make_shared<std::atomic<bool>>(false);
        workState.previewTotal = int64_t(list.size());
    }
    previewWorker.submit([this, generation, rules = ruleEditor.rules, entries = list.snapshot(),
                          folders = workState.folders, numbering, reached = workState.previewReached,
                          stopReading = workState.previewStopReading](const std::atomic<bool>& stop) {
        PassControl control;
        control.stop = &stop;
        control.reached = reached.get();
        control.stopNaming = stopReading.get();
        control.numbering = numbering.get();
        PreviewPass pass = engine.preview(rules, *entries, folders.get(), control);
        post([this, generation, pass = std::move(pass)]() mutable { previewArrived(generation, std::move(pass)); });
    });
    watchWork();
}

void MainWindow::previewArrived(uint64_t generation, PreviewPass pass) {
    // A newer pass was asked for since: its rows will come.
    if (generation != workState.previewAsked) return;
    workState.previewShown = generation;
    workState.pattern = std::move(pass.pattern);
    workState.previewCutShort = pass.cutShort;
    previewRows = std::move(pass.rows);
    list.reorder(viewState.selectedRow, previewRows);
    hostRef.invalidate();
    if (runState.startWhenCurrent && previewCurrent()) startRename();
}

void MainWindow::stopPreviewReading() {
    // The pass reads no further file and its rows are shown, the files it
    // did not reach undecided; a keystroke or F5 asks again.
    if (previewReading() && workState.previewStopReading) *workState.previewStopReading = true;
}

bool MainWindow::previewBusy() const {
    return workState.previewShown != workState.previewAsked &&
           Clock::now() - workState.previewSince >= ShowProgressAfter;
}

// ---- walks ------------------------------------------------------------------

void MainWindow::addPaths(const std::vector<std::wstring>& paths) {
    // Allowed during a run: entries are only appended once it is over (the
    // walk waits behind the run), so the plan's indices hold.
    if (workState.walks++ == 0) {
        workState.walkSince = Clock::now();
        workState.found = std::make_shared<std::atomic<int64_t>>(0);
    }
    taskWorker.submit([this, paths, epoch = workState.walkEpoch, found = workState.found,
                       order = list.nameOrdering()](const std::atomic<bool>& stop) {
        std::vector<std::wstring> files;
        IntakeReport report;
        const bool whole = gatherFiles(paths, fs, files, IntakeControl{&stop, found.get(), &report}, order);
        post([this, epoch, whole, files = std::move(files), report = std::move(report)]() mutable {
            walkArrived(epoch, whole, std::move(files), std::move(report));
        });
    });
    watchWork();
}

void MainWindow::walkArrived(uint64_t epoch, bool whole, std::vector<std::wstring> files, IntakeReport report) {
    if (epoch != workState.walkEpoch) return;  // stopped: the list stays as it was
    if (!whole) files.clear();
    else mergeIntakeReport(workState.intakeReport, std::move(report));
    if (workState.intakeUnderWay) {
        // The next walk ended while the last one's files were going in: its
        // files follow theirs.
        workState.intake.reserve(workState.intake.size() + files.size());
        std::move(files.begin(), files.end(), std::back_inserter(workState.intake));
        ++workState.intakeWalks;
        return;
    }
    workState.intakeWalks = 1;
    workState.intake = std::move(files);
    workState.intakeDone = 0;
    workState.sizeBeforeIntake = list.size();
    workState.intakeUnderWay = true;
    takeInPart();
}

void MainWindow::takeInPart() {
    if (!workState.intakeUnderWay) return;
    const size_t total = workState.intake.size();
    // Without threads nothing else could happen in between: all at once.
    const size_t end = hostRef.threadsWork() ? std::min(total, workState.intakeDone + IntakePart) : total;
    list.addGathered(workState.intake, workState.intakeDone, end, total - workState.intakeDone, fs.pathStyle());
    workState.intakeDone = end;
    if (end < total) {
        // The next part on the timer: painting and input come first.
        hostRef.invalidate();
        if (!intakeTimer) intakeTimer = hostRef.setTimer(IntakeTimer, 1);
        return;
    }
    if (intakeTimer) hostRef.killTimer(IntakeTimer);
    intakeTimer = false;
    workState.intakeUnderWay = false;
    std::vector<std::wstring>().swap(workState.intake);
    workState.walks -= workState.intakeWalks;
    workState.intakeWalks = 0;
    if (workState.walks == 0) workState.found.reset();
    refreshPreview();
    // What the walks could not take in, said once they are all in.
    if (workState.walks == 0 && !workState.intakeReport.empty()) {
        const std::wstring notice = intakeReportText(workState.intakeReport);
        workState.intakeReport = IntakeReport{};
        hostRef.messageBox(notice, uitext::CaptionNotice, MessageIcon::Information);
    }
}

void MainWindow::stopWalks() {
    if (workState.walks == 0) return;
    // Only walks are on the task worker while no plan is made and no run is
    // under way (a walk asked for during a run waits behind it, and goes too).
    if (!runState.running && !runState.planning) taskWorker.stopAll();
    ++workState.walkEpoch;
    workState.walks = 0;
    workState.intakeReport = IntakeReport{};
    workState.found.reset();
    // A walk whose files were going in: the list goes back to before them.
    if (workState.intakeUnderWay) {
        workState.intakeUnderWay = false;
        if (intakeTimer) hostRef.killTimer(IntakeTimer);
        intakeTimer = false;
        std::vector<std::wstring>().swap(workState.intake);
        list.truncate(workState.sizeBeforeIntake);
        refreshPreview();
    }
    hostRef.invalidate();
    // The start waited for the walks: it waits no more.
    if (runState.startWhenCurrent && previewCurrent()) startRename();
}

// ---- the plan and the run ---------------------------------------------------

void MainWindow::startRename() {
    if (runState.running || runState.planning || runState.undoing) return;
    if (list.entries().empty() && workState.walks == 0) {
        runState.startWhenCurrent = false;
        hostRef.messageBox(uitext::EmptyListNotice, uitext::CaptionNotice, MessageIcon::Information);
        return;
    }
    // What the fields hold now; a preview only when that changes the rules.
    const RuleSettings before = ruleEditor.rules;
    commitFields();
    if (previewPending || !(before == ruleEditor.rules)) refreshPreview();
    // Never from a preview of other rules or another list: the run starts
    // once the preview has caught up.
    if (!previewCurrent()) {
        runState.startWhenCurrent = true;
        hostRef.invalidate();
        return;
    }
    runState.startWhenCurrent = false;
    if (list.entries().empty()) {
        hostRef.messageBox(uitext::EmptyListNotice, uitext::CaptionNotice, MessageIcon::Information);
        return;
    }
    // Marked rows are left as they are: the user says so once, knowing how many.
    const std::wstring question = skippedRowsQuestion();
    if (!question.empty() && !hostRef.askYesNo(question, uitext::CaptionNotice)) return;
    runState.planning = true;
    runState.planningSince = Clock::now();
    hostRef.invalidate();
    taskWorker.submit([this, epoch = workState.planEpoch, rules = ruleEditor.rules, entries = list.snapshot(),
                       rows = previewRows](const std::atomic<bool>& stop) {
        std::vector<PlanItem> plan = engine.buildPlan(rules, *entries, rows);
        if (stop) return;
        post([this, epoch, plan = std::move(plan)]() mutable { planArrived(epoch, std::move(plan)); });
    });
    watchWork();
}

void MainWindow::planArrived(uint64_t epoch, std::vector<PlanItem> plan) {
    if (epoch != workState.planEpoch || !runState.planning) return;
    runState.planning = false;
    runState.run = std::make_unique<RenameRun>(fs, std::move(plan), runState.stateFolder);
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
    runState.shownDone = 0;
    runState.total = int32_t(runState.run->plan().size());
    if (hostRef.threadsWork()) {
        // The run goes at the disk's pace on the worker; the window shows
        // what it has done at each tick of its timer.
        auto feed = std::make_shared<RunFeed>();
        runState.feed = feed;
        taskWorker.submit([run = runState.run.get(), feed](const std::atomic<bool>& stop) {
            std::vector<StepOutcome> batch;
            while (!run->over()) {
                if (stop) run->cancel();  // the window is going: stop at this boundary
                StepOutcome outcome = run->step();
                if (outcome.entryIndex < 0) break;
                std::lock_guard<std::mutex> hold(feed->lock);
                feed->outcomes.push_back(std::move(outcome));
                ++feed->done;
            }
            run->finish();
            std::lock_guard<std::mutex> hold(feed->lock);
            feed->ended = true;
        });
    }
    hostRef.setTimer(RunTimer, RunTimerPeriodMs);
    hostRef.invalidate();
}

void MainWindow::requestCancel() {
    if (runState.running) {
        runState.run->cancel();
        return;
    }
    if (runState.planning) {
        runState.planning = false;
        ++workState.planEpoch;
        taskWorker.stopAll();
        // Walks waiting behind the plan went with it.
        if (workState.walks > 0) {
            ++workState.walkEpoch;
            workState.walks = 0;
            workState.found.reset();
        }
        hostRef.invalidate();
        return;
    }
    stopWalks();
}

bool MainWindow::drainRun() {
    std::vector<StepOutcome> outcomes;
    bool ended = false;
    {
        std::lock_guard<std::mutex> hold(runState.feed->lock);
        outcomes.swap(runState.feed->outcomes);
        runState.shownDone = runState.feed->done;
        ended = runState.feed->ended;
    }
    for (const StepOutcome& outcome : outcomes)
        if (outcome.status == PlanStatus::Done) list.applyRename(outcome.entryIndex, outcome.target, fs.pathStyle());
    return ended;
}

void MainWindow::runTick() {
    if (!runState.running) return;
    bool over;
    if (runState.feed) {
        over = drainRun();
    } else {
        for (int32_t k = 0; k < StepsPerTick && !runState.run->over(); ++k) {
            const StepOutcome outcome = runState.run->step();
            if (outcome.status == PlanStatus::Done) list.applyRename(outcome.entryIndex, outcome.target, fs.pathStyle());
        }
        runState.shownDone = runState.run->done();
        over = runState.run->over();
    }
    hostRef.invalidate();
    if (over) endRun();
}

void MainWindow::endRun() {
    hostRef.killTimer(RunTimer);
    runState.running = false;
    runState.feed.reset();
    // The rest is settled, and the journal goes before the result box waits
    // for the user.
    const std::vector<JournalEntry> unsettled = runState.run->finish();
    // A cancelled run keeps the way back for the files it did rename.
    undoHistory.recordBatch(runState.run->plan(), &fs);
    keepUndoHistory();
    runState.notes.clear();
    for (const PlanItem& item : runState.run->plan())
        if (item.status == PlanStatus::Failed || item.status == PlanStatus::Skipped)
            runState.notes[item.entryIndex] = planItemText(item, fs.pathStyle());
    forgetFolders();
    refreshPreview();
    if (runState.closeAfterRun) {
        runState.closeAfterRun = false;
        if (!unsettled.empty()) showResults(unsettled);
        hostRef.close();
        return;
    }
    showResults(unsettled);
}

// ---- progress ---------------------------------------------------------------

BusyCard MainWindow::busyCard() const {
    if (runState.running) return BusyCard::Run;
    const auto now = Clock::now();
    if (runState.planning && now - runState.planningSince >= ShowProgressAfter) return BusyCard::Plan;
    if (runState.undoing && now - runState.undoingSince >= ShowProgressAfter) return BusyCard::Undo;
    if (workState.walks > 0 && now - workState.walkSince >= ShowProgressAfter) return BusyCard::Walk;
    return BusyCard::None;
}

void MainWindow::watchWork() {
    const bool busy = workState.walks > 0 || runState.planning || runState.undoing ||
                      workState.previewShown != workState.previewAsked;
    if (busy) hostRef.invalidate();
    if (busy == workTimer) return;
    // Only a host with threads ever sees work outlast the call that asked for it.
    if (busy) workTimer = hostRef.setTimer(WorkTimer, WorkTimerPeriodMs);
    else {
        hostRef.killTimer(WorkTimer);
        workTimer = false;
    }
}

}  // namespace zv
