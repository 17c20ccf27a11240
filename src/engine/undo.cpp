#include "engine/undo.h"

#include "engine/fs.h"
#include "engine/log.h"

namespace zv {

void UndoHistory::recordBatch(const std::vector<PlanItem>& plan) {
    UndoBatch batch;
    for (const PlanItem& item : plan)
        if (item.status == Done) batch.push_back(UndoPair{item.target, item.source});
    if (batch.empty()) return;
    if (batches.size() >= MaxBatches) batches.erase(batches.begin(), batches.begin() + (batches.size() - MaxBatches + 1));
    batches.push_back(std::move(batch));
}

std::vector<UndoPair> UndoHistory::undoLast(FileSystem& fs) {
    std::vector<UndoPair> undone;
    if (batches.empty()) return undone;
    const UndoBatch batch = std::move(batches.back());
    batches.pop_back();

    undone.reserve(batch.size());
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        // No temporary name: the run vacated the former names, and a name that
        // is taken again is never replaced.
        int32_t code = fs.move(it->currentPath, it->formerPath, true);
        // ...unless the name "taken" is the file itself: a case-insensitive
        // file system sees Photo.JPG in photo.jpg. That pair goes the way the
        // run went, through a temporary name.
        if (code == TargetExists && fs.sameFile(it->currentPath, it->formerPath)) {
            const std::wstring temp = temporaryPathBeside(fs, it->currentPath);
            code = fs.move(it->currentPath, temp, false);
            if (code == MoveOk) {
                code = fs.move(temp, it->formerPath, false);
                if (code != MoveOk) fs.move(temp, it->currentPath, false);
            }
        }
        if (code == MoveOk)
            undone.push_back(*it);
        else
            RenameLog::shared().write(LogError, text::UndoFailed + it->currentPath);
    }
    return undone;
}

}  // namespace zv
