// One run from plan to end, as one object: the plan and its cursor, cancel,
// the journal that lets a later start undo a crash, and the end that settles
// it. The window only starts it, steps it and shows what each step did; undo
// moves through the same two-step move and the same journal.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/model.h"

namespace zv {

// A run's journal on disk with its lock, from the moment a name is taken
// for it until the run has ended. Released by the destructor too: the file
// stays on disk then, as a crash would leave it, for the next start.
class JournalFile {
public:
    // Its journal will be made in `stateFolder` (none when empty).
    JournalFile(FileSystem& fileSystem, std::wstring stateFolder) : fs(fileSystem), folder(std::move(stateFolder)) {}
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Takes a new name and its lock in the state folder. False (nothing held)
    // without a state folder or when no lock can be made there.
    bool open();
    bool isOpen() const { return file.lock != 0; }
    const std::wstring& path() const { return file.path; }

    // Writes the whole journal, replacing what was written before.
    bool write(const RunJournal& journal);
    // Adds entries to those written so far (opening the journal first if
    // needed) and writes them all.
    bool add(const std::vector<JournalEntry>& entries);
    // The note a move leaves before it reserves a name; null when closed.
    const ReservationNote* note() const { return isOpen() ? &reservation : nullptr; }
    // An entry whose first move never happened: settled, whatever is found
    // under its temporary name.
    void noteUntouched(const std::wstring& tempPath);

    // Keeps only `unsettled` on disk (deleting the journal without any) and
    // releases the lock. Nothing happens when it is not open.
    void end(const std::vector<JournalEntry>& unsettled);
    // The end for the entries added: those whose temporary name still holds
    // something stay, and are returned.
    std::vector<JournalEntry> endKeepingPresent();

private:
    FileSystem& fs;
    std::wstring folder;
    RunJournalFile file;
    ReservationNote reservation;
    std::vector<JournalEntry> added;
};

// Moves `from` to `to` without ever replacing an existing `to`: the one
// move every rename, roll-back, undo and recovery makes. A code the file
// system gives that no move can have is Unknown. On failure `errorText` is
// the error's text with both paths (moveFailureText); untouched on success.
MoveError moveWithoutReplacing(FileSystem& fs, const std::wstring& from, const std::wstring& to, std::wstring& errorText,
                               const ReservationNote* note = nullptr);

// How a move through a temporary name in the file's own folder ended.
struct TwoStepMove {
    enum class Stage : int32_t { None, First, Second };
    Stage failedAt = Stage::None;  // None: the file is at its target
    MoveError code = MoveError::Ok;  // the error of the move that failed
    std::wstring error;            // and its text, with both paths
    bool rolledBack = false;       // a failed second move was undone
};

// source → temporary path → target, never replacing a file; when the second
// move fails the file goes back to its source. Reservations a move makes are
// told to `note` first.
TwoStepMove moveInTwoSteps(FileSystem& fs, const JournalEntry& step, const ReservationNote* note);

// Executes one plan item (a Pending one moves in two steps; the others keep
// the status the plan gave them) and returns its final status. A Done item
// is never executed twice.
PlanStatus executeItem(FileSystem& fs, PlanItem& item, const ReservationNote* note = nullptr);

// What one step of a run did to one entry.
struct StepOutcome {
    int32_t entryIndex = -1;
    PlanStatus status = PlanStatus::Pending;
    std::wstring target;  // the entry's path from now on, when Done
};

// The counts of a plan's items up to `end`, by final status.
RunCounters countItems(const std::vector<PlanItem>& plan, size_t end);

class RenameRun {
public:
    // A run of the plan, its journal to be kept in `stateFolder`.
    RenameRun(FileSystem& fileSystem, std::vector<PlanItem> plan, std::wstring stateFolder);
    RenameRun(const RenameRun&) = delete;
    RenameRun& operator=(const RenameRun&) = delete;

    enum class JournalStart : int32_t {
        Written,   // on the disk before the first move
        NotNeeded, // nothing will move
        Failed,    // no state folder, or it could not be written there
    };
    // Writes the journal of the plan before anything moves.
    JournalStart startJournal();

    // Executes the next item; nothing when the run is over.
    StepOutcome step();
    // The next step stops the run; the items after it stay undone. May be
    // called from another thread than the one that steps the run.
    void cancel() { cancelRequested.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelRequested.load(std::memory_order_relaxed); }
    bool over() const { return cancelled() || cursor >= items.size(); }

    // Once over: settles the journal (entries whose file may still be under
    // its temporary name stay on disk for a later start) and returns those.
    // Called again, it returns the same.
    const std::vector<JournalEntry>& finish();

    const std::vector<PlanItem>& plan() const { return items; }
    // Items executed so far.
    int32_t done() const { return int32_t(cursor); }
    // Items a cancel left undone.
    int32_t remaining() const { return int32_t(items.size() - cursor); }
    RunCounters counters() const { return countItems(items, cursor); }
    const std::wstring& journalPath() const { return journal.path(); }

private:
    FileSystem& fs;
    std::vector<PlanItem> items;
    size_t cursor = 0;
    std::atomic<bool> cancelRequested{false};
    bool finished = false;
    JournalFile journal;
    std::vector<JournalEntry> unsettled;
};

}  // namespace zv
