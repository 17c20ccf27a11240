// Natural order of file names on Windows: the shell's own logical
// comparison, so the list sorts the way Explorer does.
#include <windows.h>
#include <shlwapi.h>

#include "list/file_list.h"

namespace zv {

int naturalCompare(const std::wstring& a, const std::wstring& b) {
    // wchar_t is one UTF-16 unit here; file names hold no NUL, so the
    // terminated strings carry the whole names.
    return StrCmpLogicalW(a.c_str(), b.c_str());
}

}  // namespace zv
