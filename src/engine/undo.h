// Undo of finished runs: the renames of each run, newest last, moved back on
// request without ever replacing a file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/model.h"
#include "engine/run.h"

namespace zv {

class FileSystem;

struct UndoPair {
    std::wstring currentPath;  // where the run put the file
    std::wstring formerPath;   // where it was before the run
    // The file as the run left it at currentPath; undo moves back only that
    // very file. Unknown: taken as it is (the file system could not say).
    FileMark stamp;
};

using UndoBatch = std::vector<UndoPair>;

// Why undo left a file where it is although the move itself was not tried.
enum class UndoCheck : int32_t {
    None,      // the move was tried: `error` says why it failed
    Gone,      // nothing is at the name the run gave it (moved or deleted since)
    Replaced,  // another file is at that name now
    Changed,   // the file is there but its size changed since the run
    Unreachable,  // its folder cannot be reached now (a volume not mounted): worth trying later
};

// A pair undo could not move back, and why; the file stays where it is.
struct UndoFailure {
    UndoPair pair;
    MoveError error = MoveError::Unknown;
    UndoCheck check = UndoCheck::None;
};

class UndoHistory {
public:
    static constexpr size_t MaxBatches = 100;

    // Keeps the Done items of a finished run as the newest batch; a run that
    // renamed nothing leaves no batch.
    // With a file system, each renamed file is stamped as it now is.
    void recordBatch(const std::vector<PlanItem>& plan, FileSystem* fs = nullptr);
    // Puts a batch back as the newest (what an undo could not reach yet).
    void pushBatch(UndoBatch batch);

    // Every batch, oldest first, to be kept on disk, and their replacement
    // by what was read back.
    const std::vector<UndoBatch>& all() const { return batches; }
    void replaceAll(std::vector<UndoBatch> kept);

    // Moves the newest batch's files back, last rename first, and drops the
    // batch. Returns the pairs really moved back, in that order; each pair that
    // could not be moved is left where it is and added to `failed` (when
    // given), in the same order. A move that must go in two steps takes its
    // temporary name from `temps` and is added to `journal` before it starts
    // (source: where the file is, target: its former path); reservations are
    // noted there too. Without a journal the moves go on all the same.
    std::vector<UndoPair> undoLast(FileSystem& fs, TemporaryNames& temps, JournalFile* journal = nullptr,
                                   std::vector<UndoFailure>* failed = nullptr);

    // The newest batch, dropped from the history (empty when there is none),
    // for undoBatch to move back elsewhere.
    UndoBatch takeNewest();

    bool empty() const { return batches.empty(); }
    size_t size() const { return batches.size(); }
    // The renames undo would move back next; empty when there are none.
    const UndoBatch& newest() const {
        static const UndoBatch none;
        return batches.empty() ? none : batches.back();
    }

private:
    std::vector<UndoBatch> batches;  // oldest first
};

// What undoLast does with the batch it takes: touches no history, so it may
// run on another thread than the one that keeps the history.
std::vector<UndoPair> undoBatch(const UndoBatch& batch, FileSystem& fs, TemporaryNames& temps,
                                JournalFile* journal = nullptr, std::vector<UndoFailure>* failed = nullptr);

}  // namespace zv
