#include "platform/win32/natural_order.h"

#include <windows.h>
#include <shlwapi.h>

namespace zv {

int shellNaturalCompare(const std::wstring& a, const std::wstring& b) {
    // wchar_t is one UTF-16 unit here; file names hold no NUL, so the
    // terminated strings carry the whole names.
    return StrCmpLogicalW(a.c_str(), b.c_str());
}

}  // namespace zv
