// The list of files a run renames, the keys that keep a file from entering
// twice, and the order in which the list view shows it. Owned by MainWindow;
// the window wraps these operations with its own checks (a run under way,
// the selected row) and the preview refresh.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/fs.h"
#include "engine/model.h"

namespace zv {

// 'A'..'Z' folded to 'a'..'z'; nothing else normalised.
std::wstring pathKey(const std::wstring& path);

// An order of file names for the list's first column: negative, zero or positive.
using NameOrder = int (*)(const std::wstring& a, const std::wstring& b);
// Our own natural order (list/natural_order.h), the list's unless the program
// hands in the platform's (the shell's logical comparison on Windows).
int naturalCompare(const std::wstring& a, const std::wstring& b);
// 'A'..'Z' folded, then code units by value.
int foldedCompare(const std::wstring& a, const std::wstring& b);

struct FileList {
    std::vector<FileEntry> entries;
    std::unordered_set<std::wstring> pathKeys;
    // Keys held by more than one entry (a rename onto the path of a listed
    // file that has gone from the disk): key → holders beyond the first.
    std::unordered_map<std::wstring, int32_t> sharedKeys;

    std::vector<int32_t> displayOrder;
    NameOrder nameOrder = naturalCompare;
    int32_t sortColumn = -1;
    bool sortAscending = true;

    // Appends one entry unless its key is present. No refresh.
    void addFile(const std::wstring& path, const PathStyle& style);
    void addFile(std::wstring&& path, const PathStyle& style);
    // Removes entry i, closes the gap and renumbers. Out-of-range i does nothing.
    // Empties displayOrder, which the next reorder rebuilds.
    void removeEntry(int32_t i);
    // Removes every entry and key, and the display order.
    void clear();
    // Replaces an entry's path and its key (after a rename or an undo).
    void setEntryPath(int32_t i, const std::wstring& newPath);

    // Adds every existing file and the files beneath every existing folder
    // (each folder's files in ordinal order of their full paths). The caller
    // refreshes the preview once afterwards.
    void addPaths(const std::vector<std::wstring>& paths, FileSystem& fs);

    bool rowLess(int32_t a, int32_t b) const;
    // Column header command: same column flips the direction, another starts ascending.
    void chooseSortColumn(int32_t column);
    // The reordering step of a preview refresh: rebuild on a size change (or
    // whenever displayOrder is no permutation of the entries), stable sort by
    // the current column, clamp the selected row.
    void reorder(int32_t& selectedRow);

private:
    void releaseKey(const std::wstring& path);
    void sortView();
};

}  // namespace zv
