#include "engine/undo.h"

#include "engine/fs.h"
#include "engine/log.h"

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

}  // namespace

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
        if (code == TargetExists && takenOnlyByAnotherSpelling(fs, it->currentPath, it->formerPath)) {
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
