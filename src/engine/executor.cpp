// The two-phase executor: source → temporary name → target, inside the
// source's folder, never replacing a file; a failed second move goes back.
#include <cstdint>
#include <string>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/validation.h"

namespace zv {

namespace {

// The temporary name is ".~zv_tmp_%d_%d" (process id, count), spelled out
// here by hand: swprintf alone cost more than the rest of a move's bookkeeping.

// %d of the value read as int, as the pattern prints it (std::to_wstring
// would go through swprintf again).
void appendDecimal(std::wstring& out, uint32_t value) {
    const int v = static_cast<int>(value);
    uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    wchar_t digits[12];
    size_t n = 0;
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (v < 0) out += L'-';
    while (n > 0) out += digits[--n];
}

std::wstring tempName(uint32_t processId, uint32_t counter) {
    std::wstring name;
    name.reserve(32);
    name += TemporaryNamePrefix;
    appendDecimal(name, processId);
    name += L'_';
    appendDecimal(name, counter);
    return name;
}

}  // namespace

std::wstring TemporaryNames::upcomingBeside(const std::wstring& path, uint32_t ahead) const {
    const PathStyle& style = fs->pathStyle();
    return joinPath(parentPath(path, style), upcomingName(ahead), style);
}

std::wstring TemporaryNames::upcomingName(uint32_t ahead) const { return tempName(fs->processId(), used + ahead); }

std::wstring TemporaryNames::takeFreeBeside(const std::wstring& path) {
    for (;;) {
        std::wstring next = upcomingBeside(path, 1);
        ++used;
        // A name that cannot be asked about counts as taken too; a folder that
        // holds every name tried ends the search with a name the no-replace
        // move will refuse.
        const PathKind kind = fs->status(next);
        if (kind == PathKind::Missing || used % 4096 == 0) return next;
    }
}

void markRenamed(FileEntry& entry, const PlanItem& item, const PathStyle& style) {
    entry.path = item.target;
    entry.renamedName = fileNameQuick(item.target, style);
    entry.status = EntryStatus::Renamed;
}

PlanStatus RenameEngine::executeItem(PlanItem& item, const ReservationNote* note) {
    switch (item.status) {
        case PlanStatus::Skipped: ++counters.skipped; return PlanStatus::Skipped;
        case PlanStatus::Unchanged: ++counters.unchanged; return PlanStatus::Unchanged;
        case PlanStatus::Failed: ++counters.failed; return PlanStatus::Failed;
        case PlanStatus::Pending: break;
        case PlanStatus::Done: return PlanStatus::Done;  // already executed: nothing to do twice
    }

    // The plan gave the item its name; using it raises the count, so the
    // next plan's names follow it.
    temps.takeUpTo(item.tempNumber);
    std::wstring error;
    const int32_t first = moveFile(*fs, item.source, item.tempPath, error, note);
    if (first != MoveOk) {
        // A name that is taken is never replaced, so nothing moved. Any other
        // failure may be a move that happened all the same (a file system
        // that answers wrongly): the file is then under the temporary name,
        // and its old name is gone or is another name of it.
        item.mayBeUnderTemporaryName =
            first != TargetExists && fs->status(item.tempPath) != PathKind::Missing &&
            (fs->status(item.source) == PathKind::Missing || fs->compareFiles(item.source, item.tempPath) != FileIdentity::Different);
        item.status = PlanStatus::Failed;
        item.message = text::FirstMoveFailed + error;
        ++counters.failed;
        return PlanStatus::Failed;
    }

    if (moveFile(*fs, item.tempPath, item.target, error, note) != MoveOk) {
        std::wstring rollbackError;
        const bool rolledBack = moveFile(*fs, item.tempPath, item.source, rollbackError, note) == MoveOk;
        item.mayBeUnderTemporaryName = !rolledBack;
        item.status = PlanStatus::Failed;
        // Without the roll-back the file keeps its temporary name, which the
        // error text names.
        item.message = text::SecondMoveFailed + error;
        if (rolledBack) item.message += text::RolledBack;
        ++counters.failed;
        return PlanStatus::Failed;
    }

    item.status = PlanStatus::Done;
    ++counters.renamed;
    return PlanStatus::Done;
}

}  // namespace zv
