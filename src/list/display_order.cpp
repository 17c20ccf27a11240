// The order in which the list view shows the entries. Sorting moves 32-bit
// indices only; the entries keep their insertion order.
#include "list/file_list.h"

#include <algorithm>
#include <numeric>

#include "engine/text.h"
#include "list/natural_order.h"

namespace zv {

int naturalCompare(const std::wstring& a, const std::wstring& b) { return naturalCompareOwn(a, b); }

int foldedCompare(const std::wstring& a, const std::wstring& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const uint32_t fa = static_cast<uint32_t>(asciiLower(a[k]));
        const uint32_t fb = static_cast<uint32_t>(asciiLower(b[k]));
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

bool isSortColumn(int32_t column) { return column >= 0 && column <= 2; }

// A permutation of 0..n-1, and so safe to sort through.
bool isPermutation(const std::vector<int32_t>& order, size_t n) {
    if (order.size() != n) return false;
    std::vector<bool> seen(n, false);
    for (int32_t v : order) {
        if (v < 0 || static_cast<size_t>(v) >= n || seen[static_cast<size_t>(v)]) return false;
        seen[static_cast<size_t>(v)] = true;
    }
    return true;
}

}  // namespace

bool FileList::rowLess(int32_t a, int32_t b) const {
    const FileEntry& x = entries[static_cast<size_t>(a)];
    const FileEntry& y = entries[static_cast<size_t>(b)];
    int d = 0;
    switch (sortColumn) {
        case 0: d = nameOrder(x.name, y.name); break;
        case 1: d = foldedCompare(x.newName, y.newName); break;
        case 2: d = foldedCompare(x.renamedName, y.renamedName); break;
        default: return false;
    }
    return sortAscending ? d < 0 : d > 0;
}

void FileList::chooseSortColumn(int32_t column) {
    if (!isSortColumn(column)) return;
    if (sortColumn == column) {
        sortAscending = !sortAscending;
    } else {
        sortColumn = column;
        sortAscending = true;
    }
}

// The order of rowLess. The keys are first copied side by side (read through
// the entries, every comparison of a large list would miss the cache twice),
// and folded once where the column compares folded keys.
void FileList::sortView() {
    // A refresh after a keystroke usually finds the view in order already
    // (the name column never changes): a stable sort would leave such an
    // order as it is, so one look along it is enough.
    if (std::is_sorted(displayOrder.begin(), displayOrder.end(),
                       [this](int32_t a, int32_t b) { return rowLess(a, b); }))
        return;
    const bool natural = sortColumn == 0;
    std::vector<std::wstring> keys;
    keys.reserve(entries.size());
    for (const FileEntry& e : entries) {
        keys.push_back(natural ? e.name : sortColumn == 1 ? e.newName : e.renamedName);
        if (!natural) asciiLowerInPlace(keys.back());
    }
    const bool ascending = sortAscending;
    const NameOrder order = nameOrder;
    std::stable_sort(displayOrder.begin(), displayOrder.end(), [&](int32_t a, int32_t b) {
        const std::wstring& x = keys[static_cast<size_t>(a)];
        const std::wstring& y = keys[static_cast<size_t>(b)];
        const int d = natural ? order(x, y) : x.compare(y);
        return ascending ? d < 0 : d > 0;
    });
}

void FileList::reorder(int32_t& selectedRow) {
    const size_t n = entries.size();
    if (!isPermutation(displayOrder, n)) {
        displayOrder.resize(n);
        std::iota(displayOrder.begin(), displayOrder.end(), 0);
    }
    if (isSortColumn(sortColumn)) sortView();
    const int32_t rows = static_cast<int32_t>(n);
    if (selectedRow >= rows) selectedRow = rows - 1;
    if (selectedRow < -1) selectedRow = -1;
}

}  // namespace zv
