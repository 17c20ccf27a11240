// What the file list promises whatever happens to it, checked in one place
// for the list's own tests and the window's long random runs.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "list/file_list.h"

namespace zv::test {

// Whether an empty display order is allowed: the list empties it on a
// removal and the next refresh rebuilds it, so only a window that has
// refreshed must have one.
enum class DisplayOrder { MayBeEmpty, Built };

// Empty when every promise holds, else each broken one followed by "; ":
// an entry's index is its position; the keys are exactly the entries' keys,
// a key held by n entries counted n - 1 times as shared; the display order
// is a permutation of the entries.
inline std::string listProblems(const FileList& list, DisplayOrder order = DisplayOrder::MayBeEmpty) {
    std::ostringstream err;
    const auto& entries = list.entries();
    std::map<std::wstring, int> holders;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].index != int32_t(i)) err << "entry " << i << " has index " << entries[i].index << "; ";
        ++holders[pathKey(entries[i].path)];
    }
    std::set<std::wstring> keys;
    for (const auto& [key, n] : holders) {
        keys.insert(key);
        const auto shared = list.sharedKeys().find(key);
        const int extra = shared == list.sharedKeys().end() ? 0 : shared->second;
        if (extra != n - 1) err << "key held by " << n << " entries counted as " << extra + 1 << "; ";
    }
    if (std::set<std::wstring>(list.keys().begin(), list.keys().end()) != keys) err << "keys out of step; ";
    for (const auto& [key, n] : list.sharedKeys())
        if (!holders.count(key)) err << "a shared key nobody holds; ";

    if (order == DisplayOrder::MayBeEmpty && list.displayOrder().empty()) return err.str();
    std::vector<bool> seen(entries.size(), false);
    if (list.displayOrder().size() != entries.size()) err << "display order size; ";
    for (int32_t v : list.displayOrder()) {
        if (v < 0 || size_t(v) >= entries.size() || seen[size_t(v)]) {
            err << "display order not a permutation; ";
            break;
        }
        seen[size_t(v)] = true;
    }
    return err.str();
}

}  // namespace zv::test
