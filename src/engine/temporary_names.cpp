// The temporary names of two-step moves: ".~zv_tmp_<pid>_<n>" in the file's
// own folder ("zv" is this program's short mark, kept by every name it
// leaves on a disk, so recovery can tell its own files from the user's).
#include <cstdint>
#include <string>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"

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

}  // namespace zv
