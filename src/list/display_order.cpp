// The order in which the list view shows the items. Sorting moves 32-bit
// indices only; the items keep their insertion order.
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

namespace {

const std::wstring& newNameOf(const std::vector<PreviewRow>& preview, size_t i) {
    static const std::wstring none;
    return i < preview.size() ? preview[i].newName : none;
}

}  // namespace

bool FileList::rowLess(int32_t a, int32_t b, const std::vector<PreviewRow>& preview) const {
    const std::vector<FileEntry>& items = store->items;
    const FileEntry& x = items[static_cast<size_t>(a)];
    const FileEntry& y = items[static_cast<size_t>(b)];
    int d = 0;
    switch (column) {
        case 0: d = nameOrder(x.name, y.name); break;
        case 1: d = foldedCompare(newNameOf(preview, size_t(a)), newNameOf(preview, size_t(b))); break;
        case 2: d = foldedCompare(x.renamedName, y.renamedName); break;
        default: return false;
    }
    return ascending ? d < 0 : d > 0;
}

bool FileList::numberingPlaces(std::vector<int32_t>& places) const {
    if (column != 0 && column != 2) return false;
    if (!isPermutation(order, store->items.size())) return false;
    places.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) places[size_t(order[k])] = int32_t(k);
    return true;
}

void FileList::chooseSortColumn(int32_t chosen) {
    if (!isSortColumn(chosen)) return;
    if (column == chosen) {
        ascending = !ascending;
    } else {
        column = chosen;
        ascending = true;
    }
}

void FileList::sortBy(int32_t chosen, bool up) {
    column = isSortColumn(chosen) ? chosen : -1;
    ascending = up;
}

// The order of rowLess. The keys are first copied side by side (read through
// the items, every comparison of a large list would miss the cache twice),
// and folded once where the column compares folded keys.
void FileList::sortView(const std::vector<PreviewRow>& preview) {
    // A refresh after a keystroke usually finds the view in order already
    // (the name column never changes): a stable sort would leave such an
    // order as it is, so one look along it is enough.
    if (std::is_sorted(order.begin(), order.end(),
                       [&](int32_t a, int32_t b) { return rowLess(a, b, preview); }))
        return;
    const std::vector<FileEntry>& items = store->items;
    const bool natural = column == 0;
    std::vector<std::wstring> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const FileEntry& e = items[i];
        keys.push_back(natural ? e.name : column == 1 ? newNameOf(preview, i) : e.renamedName);
        if (!natural) asciiLowerInPlace(keys.back());
    }
    const bool up = ascending;
    const NameOrder byName = nameOrder;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const std::wstring& x = keys[static_cast<size_t>(a)];
        const std::wstring& y = keys[static_cast<size_t>(b)];
        const int d = natural ? byName(x, y) : x.compare(y);
        return up ? d < 0 : d > 0;
    });
}

void FileList::reorder(int32_t& selectedRow, const std::vector<PreviewRow>& preview) {
    const size_t n = store->items.size();
    if (!isPermutation(order, n)) {
        order.resize(n);
        std::iota(order.begin(), order.end(), 0);
    }
    if (isSortColumn(column)) sortView(preview);
    const int32_t rows = static_cast<int32_t>(n);
    if (selectedRow >= rows) selectedRow = rows - 1;
    if (selectedRow < -1) selectedRow = -1;
}

}  // namespace zv
