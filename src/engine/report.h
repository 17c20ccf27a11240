// The texts a person reads of what the engine did, formed in one place from
// the typed reasons in its records (the words themselves are in texts.h).
#pragma once

#include <string>

#include "engine/model.h"

namespace zv {

// Why an item failed or was skipped: empty for an item that moved or needed
// no move. A failed move names its error and both paths, e.g.
// "第二步失败：目标文件已存在（/a/.~zv_tmp_7_1 → /a/b.txt）；已回滚".
std::wstring planItemText(const PlanItem& item);

}  // namespace zv
