/*
 * Cuts a file name into two parts that, joined again, give the same name.
 */
#include "engine/model.h"

namespace zv {

std::pair<std::wstring, std::wstring> splitExtension(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    // ".profile" stays whole, while "a.tar.gz" gives "a.tar" and ".gz".
    if (dot == std::wstring::npos || dot == 0) return {name, std::wstring()};
    return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace zv
