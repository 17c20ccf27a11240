#include "engine/undo.h"

#include "engine/fs.h"
#include "engine/text.h"

namespace zv {

namespace {

// Whether a name the file system calls taken is only another spelling of a
// name in the folder (a case-insensitive file system sees Photo.JPG in
// photo.jpg): the folder lists no entry spelled exactly so. FUSE file
// systems can give one file different numbers under two spellings, so the
// listing decides, not only the file numbers.
bool takenOnlyByAnotherSpelling(FileSystem& fs, const std::wstring& current, const std::wstring& former) {
    if (fs.sameFile(current, former)) return true;
    const PathStyle& style = fs.pathStyle();
    const std::wstring folder = parentPath(former, style);
    if (folder != parentPath(current, style)) return false;
    std::vector<FolderItem> items;
    if (!fs.listFolder(folder, items)) return false;
    const std::wstring name = fileNameOf(former, style);
    for (const FolderItem& item : items)
        if (item.name == name) return false;
    return true;
}

// Two names of one folder that differ only in letter case: the run took
// that pair through a temporary name, and undo does the same, as a one-step
// move between them is refused or ignored where case does not count.
bool caseOnlyPair(const std::wstring& current, const std::wstring& former, const PathStyle& style) {
    return current != former && parentPath(current, style) == parentPath(former, style) &&
           asciiLowerCopy(fileNameOf(current, style)) == asciiLowerCopy(fileNameOf(former, style));
}

// Whether the file at the pair's current name is still the one the run
// left there; a stamp the file system could not give at the run passes.
UndoCheck checkStamp(FileSystem& fs, const UndoPair& pair) {
    if (!pair.stamp.known()) return UndoCheck::None;
    FileMark now;
    if (!fs.fileMark(pair.currentPath, now)) {
        const PathKind kind = fs.status(pair.currentPath);
        if (kind == PathKind::Missing || kind == PathKind::Unknown)
            return fs.status(parentPath(pair.currentPath, fs.pathStyle())) == PathKind::Folder ? UndoCheck::Gone
                                                                                                : UndoCheck::Unreachable;
        return UndoCheck::Replaced;
    }
    if (now.volume != pair.stamp.volume || now.file != pair.stamp.file) return UndoCheck::Replaced;
    return now.size == pair.stamp.size ? UndoCheck::None : UndoCheck::Changed;
}

}  // namespace

void UndoHistory::recordBatch(const std::vector<PlanItem>& plan, FileSystem* fs) {
    UndoBatch batch;
    for (const PlanItem& item : plan) {
        if (item.status != PlanStatus::Done) continue;
        UndoPair pair{item.target, item.source, {}};
        if (fs) fs->fileMark(item.target, pair.stamp);
        batch.push_back(std::move(pair));
    }
    pushBatch(std::move(batch));
}

void UndoHistory::pushBatch(UndoBatch batch) {
    if (batch.empty()) return;
    if (batches.size() >= MaxBatches) batches.erase(batches.begin(), batches.begin() + (batches.size() - MaxBatches + 1));
    batches.push_back(std::move(batch));
}

void UndoHistory::replaceAll(std::vector<UndoBatch> kept) {
    batches.clear();
    for (UndoBatch& batch : kept) pushBatch(std::move(batch));
}

std::vector<UndoPair> UndoHistory::undoLast(FileSystem& fs, TemporaryNames& temps, JournalFile* journal,
                                            std::vector<UndoFailure>* failed) {
    return undoBatch(takeNewest(), fs, temps, journal, failed);
}

UndoBatch UndoHistory::takeNewest() {
    if (batches.empty()) return {};
    UndoBatch batch = std::move(batches.back());
    batches.pop_back();
    return batch;
}

std::vector<UndoPair> undoBatch(const UndoBatch& batch, FileSystem& fs, TemporaryNames& temps, JournalFile* journal,
                                std::vector<UndoFailure>* failed) {
    std::vector<UndoPair> undone;
    if (batch.empty()) return undone;

    // Each file is checked first: one changed or replaced since the run
    // stays where it is, and nothing is journaled for it.
    std::vector<UndoCheck> checks;
    checks.reserve(batch.size());
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) checks.push_back(checkStamp(fs, *it));

    // A pair that differs only in case goes the way the run went, through a
    // temporary name. Those moves are told to the journal before the first
    // of them, so that a file never sits under a name nothing records.
    std::vector<JournalEntry> twoSteps;
    size_t k = 0;
    for (auto it = batch.rbegin(); it != batch.rend(); ++it, ++k)
        if (checks[k] == UndoCheck::None && caseOnlyPair(it->currentPath, it->formerPath, fs.pathStyle()))
            twoSteps.push_back({it->currentPath, temps.takeFreeBeside(it->currentPath), it->formerPath});
    if (!twoSteps.empty() && journal) journal->add(twoSteps);
    const ReservationNote* note = journal ? journal->note() : nullptr;

    undone.reserve(batch.size());
    size_t nextTwoStep = 0;
    k = 0;
    for (auto it = batch.rbegin(); it != batch.rend(); ++it, ++k) {
        if (checks[k] != UndoCheck::None) {
            if (failed)
                failed->push_back({*it, checks[k] == UndoCheck::Replaced || checks[k] == UndoCheck::Changed
                                           ? MoveError::Unknown
                                           : MoveError::SourceMissing,
                                   checks[k]});
            continue;
        }
        // No temporary name otherwise: the run vacated the former names, and
        // a name that is taken again is never replaced.
        MoveError code = caseOnlyPair(it->currentPath, it->formerPath, fs.pathStyle())
                           ? moveInTwoSteps(fs, twoSteps[nextTwoStep++], note).code
                           : fs.move(it->currentPath, it->formerPath, true, note);
        // A former name "taken" by the file itself: a case-insensitive file
        // system that folds more than ASCII. Two steps as well, told first.
        if (code == MoveError::TargetExists && takenOnlyByAnotherSpelling(fs, it->currentPath, it->formerPath)) {
            const JournalEntry step{it->currentPath, temps.takeFreeBeside(it->currentPath), it->formerPath};
            if (journal) {
                journal->add({step});
                note = journal->note();
            }
            code = moveInTwoSteps(fs, step, note).code;
        }
        if (code == MoveError::Ok)
            undone.push_back(*it);
        else if (failed)
            failed->push_back({*it, code});
    }
    return undone;
}

}  // namespace zv
