// Which names a file may have, on every platform we run on.
#pragma once

#include <string>


namespace zv {

// A bare file name (no folder) that every platform we run on accepts:
// not empty, not "." or "..", no control characters, none of \ / : * ? " < > |,
// and no reserved device name before the first dot.
bool isValidFileName(const std::wstring& name);

}  // namespace zv
