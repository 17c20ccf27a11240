// Every text the window forms for a person from what happened (the words
// themselves are in ui/texts.h; the engine's own notices come formed from
// engine/report.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/model.h"

namespace zv {

// The result box of a run: the counts, the items a cancel left undone (0:
// none), and the engine's notice of files left under a temporary name
// (empty: none).
std::wstring runResultText(const RunCounters& counts, int32_t cancelledLeft, const std::wstring& leftoverNotice);

// The box after an undo: how many files went back, and the notice of any
// left under a temporary name.
std::wstring undoResultText(size_t movedBack, const std::wstring& leftoverNotice);

}  // namespace zv
