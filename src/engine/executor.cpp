// The two-phase executor: source → temporary name → target, inside the
// source's folder, never replacing a file; a failed second move goes back.
#include <cstdint>
#include <string>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/validation.h"

namespace zv {

namespace {

// The temporary name is ".~zv_tmp_%d_%d" (process id, counter), spelled out
// here by hand: swprintf alone cost more than the rest of a move's bookkeeping.
constexpr const wchar_t* TempNamePrefix = L".~zv_tmp_";

// Raised before each temporary name and never reset, so names stay unique
// across runs of one process.
uint32_t tempCounter = 0;

std::wstring tempName(uint32_t processId, uint32_t counter) {
    // %d of the values read as int, as the pattern prints them.
    std::wstring name(TempNamePrefix);
    name += std::to_wstring(static_cast<int>(processId));
    name += L'_';
    name += std::to_wstring(static_cast<int>(counter));
    return name;
}

std::wstring nextTempName(FileSystem& fs) {
    ++tempCounter;
    return tempName(fs.processId(), tempCounter);
}

}  // namespace

std::vector<std::wstring> RenameEngine::upcomingTempPaths(const std::vector<PlanItem>& plan) const {
    // Only a Pending item raises the counter, once, as it is executed.
    const PathStyle& style = fs->pathStyle();
    const uint32_t pid = fs->processId();
    uint32_t counter = tempCounter;
    std::vector<std::wstring> paths(plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].status != Pending) continue;
        ++counter;
        paths[i] = joinPath(parentPath(plan[i].source, style), tempName(pid, counter), style);
    }
    return paths;
}

int32_t RenameEngine::executeItem(PlanItem& item) {
    switch (item.status) {
        case Skipped: ++counters.skipped; return Skipped;
        case Unchanged: ++counters.unchanged; return Unchanged;
        case Failed: ++counters.failed; return Failed;
        case Pending: break;
        default: return item.status;  // already executed: nothing to do twice
    }

    const PathStyle& style = fs->pathStyle();
    item.tempPath = joinPath(parentPath(item.source, style), nextTempName(*fs), style);

    std::wstring error;
    if (moveFile(*fs, item.source, item.tempPath, error) != MoveOk) {
        item.status = Failed;
        item.message = text::FirstMoveFailed + error;
        ++counters.failed;
        return Failed;
    }

    if (moveFile(*fs, item.tempPath, item.target, error) != MoveOk) {
        std::wstring rollbackError;
        const bool rolledBack = moveFile(*fs, item.tempPath, item.source, rollbackError) == MoveOk;
        item.status = Failed;
        // Without the roll-back the file keeps its temporary name, which the
        // error text names.
        item.message = text::SecondMoveFailed + error;
        if (rolledBack) item.message += text::RolledBack;
        ++counters.failed;
        return Failed;
    }

    item.status = Done;
    ++counters.renamed;
    if (files && item.entryIndex >= 0 && static_cast<size_t>(item.entryIndex) < files->size()) {
        FileEntry& entry = (*files)[static_cast<size_t>(item.entryIndex)];
        entry.path = item.target;
        entry.renamedName = fileNameOf(item.target, style);
        entry.status = Renamed;
    }
    return Done;
}

}  // namespace zv
