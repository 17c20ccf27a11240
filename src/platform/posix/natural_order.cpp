// Natural order of file names on systems whose shell offers no logical
// comparison: our own, which follows the Windows shell's order closely.
#include "list/file_list.h"
#include "list/natural_order.h"

namespace zv {

int naturalCompare(const std::wstring& a, const std::wstring& b) {
    return naturalCompareOwn(a, b);
}

}  // namespace zv
