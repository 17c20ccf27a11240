// The texts a person reads of what the engine did, formed in one place from
// the typed reasons in its records (the words themselves are in texts.h).
#pragma once

#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/model.h"

namespace zv {

// The text of a move error; any code that is no MoveError gives that of Unknown.
std::wstring moveErrorText(MoveError code);
// The text of a move that failed: the error's text followed by "（from → to）".
std::wstring moveFailureText(MoveError code, const std::wstring& from, const std::wstring& to);

// Why a file cannot have a name, as NameCheck found it in a folder of this
// style, e.g. "含有不允许的字符“:”（…）"; empty for a name that is fine.
std::wstring nameCheckText(const NameCheck& check, const PathStyle& style);
// What the user reads of a file without a value for a token ("无拍摄时间");
// empty for None.
std::wstring missingFactText(FactKind kind);

// Why an item failed or was skipped: empty for an item that moved or needed
// no move. A failed move names its error and both paths, e.g.
// "第二步失败：目标文件已存在（/a/.~zv_tmp_7_1 → /a/b.txt）；已回滚".
std::wstring planItemText(const PlanItem& item);
// The same, saying what is wrong with a name the rules gave (the platform's
// limits are in `style`).
std::wstring planItemText(const PlanItem& item, const PathStyle& style);

// What the user reads of entries left unsettled: the folders that could not
// be reached and the files still under a temporary name (a few of them, each
// with its temporary and intended name, then how many in all). Empty when
// nothing is left.
std::wstring leftoverNotice(const std::vector<JournalEntry>& unsettled, const std::vector<std::wstring>& unreachable,
                            FileSystem& fs);
// What the user reads of damaged journals and strange items in the state
// folder. Empty when there are none.
std::wstring damageNotice(const RecoveryReport& report);

}  // namespace zv
