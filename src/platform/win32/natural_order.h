// Natural order of file names on Windows: the shell's own logical
// comparison, which the program hands to the list so that it sorts the way
// Explorer does.
#pragma once

#include <string>

namespace zv {

int shellNaturalCompare(const std::wstring& a, const std::wstring& b);

}  // namespace zv
