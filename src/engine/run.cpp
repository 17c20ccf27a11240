#include "engine/run.h"

#include <algorithm>

#include "engine/report.h"

namespace zv {

// ---- the journal file ---------------------------------------------------------

JournalFile::~JournalFile() {
    // Not ended: the journal stays for the next start, only the lock goes.
    if (file.lock != 0) fs.releaseLock(file.lock);
}

bool JournalFile::open() {
    if (isOpen()) return true;
    if (!beginRunJournal(fs, folder, file)) return false;
    reservation = reservationNoteFor(fs, file.path);
    return true;
}

bool JournalFile::write(const RunJournal& journal) { return isOpen() && writeRunJournal(fs, file.path, journal); }

bool JournalFile::add(const std::vector<JournalEntry>& entries) {
    added.insert(added.end(), entries.begin(), entries.end());
    if (!open()) return false;
    RunJournal written;
    written.processId = fs.processId();
    written.entries = added;
    addJournalFolders(fs, written);
    return write(written);
}

void JournalFile::noteUntouched(const std::wstring& tempPath) {
    if (isOpen() && !tempPath.empty()) zv::noteUntouched(fs, file.path, tempPath);
}

void JournalFile::end(const std::vector<JournalEntry>& unsettled) {
    reservation = nullptr;
    endRunJournal(fs, file, unsettled);
}

std::vector<JournalEntry> JournalFile::endKeepingPresent() {
    std::vector<JournalEntry> unsettled;
    for (const JournalEntry& step : added)
        if (fs.status(step.tempPath) != PathKind::Missing) unsettled.push_back(step);
    end(unsettled);
    added.clear();
    return unsettled;
}

// ---- the move in two steps ------------------------------------------------------

MoveError moveWithoutReplacing(FileSystem& fs, const std::wstring& from, const std::wstring& to, std::wstring& errorText,
                 const ReservationNote* note) {
    MoveError code = fs.move(from, to, false, note);
    if (code == MoveError::Ok) return MoveError::Ok;
    // Only the classes a move can report; anything else is an unknown error.
    switch (code) {
        case MoveError::TargetExists: case MoveError::InUse: case MoveError::AccessDenied: case MoveError::PathTooLong: case MoveError::SourceMissing: case MoveError::NoSafeMove:
            break;
        default:
            code = MoveError::Unknown;
    }
    errorText = moveFailureText(code, from, to);
    return code;
}

TwoStepMove moveInTwoSteps(FileSystem& fs, const JournalEntry& step, const ReservationNote* note) {
    TwoStepMove result;
    result.code = moveWithoutReplacing(fs, step.source, step.tempPath, result.error, note);
    if (result.code != MoveError::Ok) {
        result.failedAt = TwoStepMove::Stage::First;
        return result;
    }
    result.code = moveWithoutReplacing(fs, step.tempPath, step.target, result.error, note);
    if (result.code != MoveError::Ok) {
        result.failedAt = TwoStepMove::Stage::Second;
        std::wstring rollbackError;
        result.rolledBack = moveWithoutReplacing(fs, step.tempPath, step.source, rollbackError, note) == MoveError::Ok;
    }
    return result;
}

PlanStatus executeItem(FileSystem& fs, PlanItem& item, const ReservationNote* note) {
    if (item.status != PlanStatus::Pending) return item.status;

    const TwoStepMove move = moveInTwoSteps(fs, {item.source, item.tempPath, item.target}, note);
    item.moveError = move.code;
    switch (move.failedAt) {
        case TwoStepMove::Stage::None:
            item.status = PlanStatus::Done;
            return item.status;
        case TwoStepMove::Stage::First:
            // A name that is taken is never replaced, so nothing moved. Any
            // other failure may be a move that happened all the same (a file
            // system that answers wrongly): the file is then under the
            // temporary name, and its old name is gone or is another name of it.
            item.reason = PlanReason::FirstMoveFailed;
            item.mayBeUnderTemporaryName =
                move.code != MoveError::TargetExists && fs.status(item.tempPath) != PathKind::Missing &&
                (fs.status(item.source) == PathKind::Missing ||
                 fs.compareFiles(item.source, item.tempPath) != FileIdentity::Different);
            break;
        case TwoStepMove::Stage::Second:
            item.reason = PlanReason::SecondMoveFailed;
            item.rolledBack = move.rolledBack;
            item.mayBeUnderTemporaryName = !move.rolledBack;
            break;
    }
    item.status = PlanStatus::Failed;
    return item.status;
}

RunCounters countItems(const std::vector<PlanItem>& plan, size_t end) {
    RunCounters c;
    for (size_t i = 0; i < std::min(end, plan.size()); ++i) {
        switch (plan[i].status) {
            case PlanStatus::Done: ++c.renamed; break;
            case PlanStatus::Skipped: ++c.skipped; break;
            case PlanStatus::Unchanged: ++c.unchanged; break;
            case PlanStatus::Failed: ++c.failed; break;
            case PlanStatus::Pending: break;
        }
    }
    return c;
}

// ---- the run ------------------------------------------------------------------------

RenameRun::RenameRun(FileSystem& fileSystem, std::vector<PlanItem> plan, std::wstring stateFolder)
    : fs(fileSystem), items(std::move(plan)), journal(fileSystem, std::move(stateFolder)) {}

RenameRun::JournalStart RenameRun::startJournal() {
    const RunJournal planned = journalForPlan(fs, items);
    if (planned.entries.empty()) return JournalStart::NotNeeded;
    if (journal.open() && journal.write(planned)) return JournalStart::Written;
    journal.end({});
    return JournalStart::Failed;
}

StepOutcome RenameRun::step() {
    StepOutcome outcome;
    if (over()) return outcome;
    PlanItem& item = items[cursor++];
    outcome.entryIndex = item.entryIndex;
    outcome.status = executeItem(fs, item, journal.note());
    // A first move refused because its temporary name was taken moved
    // nothing: the journal hears so at once, or a later start would take
    // whatever is under that name for this item's file.
    if (outcome.status == PlanStatus::Failed && item.reason == PlanReason::FirstMoveFailed &&
        !item.mayBeUnderTemporaryName)
        journal.noteUntouched(item.tempPath);
    if (outcome.status == PlanStatus::Done) outcome.target = item.target;
    return outcome;
}

const std::vector<JournalEntry>& RenameRun::finish() {
    if (finished) return unsettled;
    finished = true;
    // A file whose moves both failed (or that moved although the call said
    // otherwise) is still under its temporary name: its journal entry stays
    // on the disk until a later start settles it. An item whose first move
    // never happened is settled whatever is at its temporary name: that is
    // not its file.
    for (size_t i = 0; i < cursor; ++i) {
        const PlanItem& item = items[i];
        if (item.status == PlanStatus::Failed && item.mayBeUnderTemporaryName &&
            fs.status(item.tempPath) != PathKind::Missing)
            unsettled.push_back({item.source, item.tempPath, item.target});
    }
    journal.end(unsettled);
    return unsettled;
}

}  // namespace zv
