// The list of files a run renames, the keys that keep a file from entering
// twice, and the order in which the list view shows it. Owned by MainWindow;
// the window wraps these operations with its own checks (a run under way,
// the selected row) and the preview refresh.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/undo.h"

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

// What a walk could not take in, for saying so once.
struct IntakeReport {
    static constexpr size_t Kept = 5;  // the paths kept of each kind; the rest are counted
    int64_t unreadableFolders = 0;     // folders that could not be listed (no rights, path too long)
    int64_t missing = 0;               // links in a folder that lead nowhere
    std::vector<std::wstring> unreadableShown, missingShown;
    bool empty() const { return unreadableFolders == 0 && missing == 0; }
    void noteUnreadable(const std::wstring& folder) {
        if (unreadableFolders++ < int64_t(Kept)) unreadableShown.push_back(folder);
    }
    void noteMissing(const std::wstring& path) {
        if (missing++ < int64_t(Kept)) missingShown.push_back(path);
    }
};

// How a walk may be watched and stopped from another thread.
struct IntakeControl {
    const std::atomic<bool>* stop = nullptr;    // set: the walk ends early
    std::atomic<int64_t>* found = nullptr;      // counts the files found so far
    IntakeReport* report = nullptr;             // hears what could not be taken in
    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

// Every existing file among `paths` and the files beneath every existing
// folder among them, appended to `out` in the order a list takes them in:
// the paths as given, each folder's files in `order` (the order the name
// column sorts by), level by level, so that IMG_2 comes before IMG_10 and
// a folder's files stay together. False when stopped before the end (`out`
// then holds part of them). Touches no list: it may run on any thread.
bool gatherFiles(const std::vector<std::wstring>& paths, FileSystem& fs, std::vector<std::wstring>& out,
                 const IntakeControl& control, NameOrder order = naturalCompare);

class FileList {
public:
    // ---- reading -------------------------------------------------------------
    const std::vector<FileEntry>& entries() const { return store->items; }
    // The entries as they are now, for reading on another thread: they stay
    // as they are however the list changes afterwards (a change then works
    // on a copy of its own while any snapshot is held).
    std::shared_ptr<const std::vector<FileEntry>> snapshot() const;
    size_t size() const { return store->items.size(); }
    bool empty() const { return store->items.empty(); }
    // Indices of the entries in the order the view shows them.
    const std::vector<int32_t>& displayOrder() const { return order; }
    int32_t sortColumn() const { return column; }
    bool sortAscending() const { return ascending; }
    // The keys held (each once) and, of those held by several entries, how
    // many holders beyond the first.
    const std::unordered_set<std::wstring>& keys() const { return pathKeys; }
    const std::unordered_map<std::wstring, int32_t>& sharedKeys() const { return shared; }
    // Row a before row b in the order of the sort column; `preview` gives
    // the new names, in list order.
    bool rowLess(int32_t a, int32_t b, const std::vector<PreviewRow>& preview) const;
    // The place each entry takes in the view, in list order, for numbering
    // the list as it is shown. False (places untouched) where the entries'
    // own order is the one to number in: an unsorted view, and one sorted
    // by the new names, which come from the numbers.
    bool numberingPlaces(std::vector<int32_t>& places) const;

    // ---- changing ------------------------------------------------------------
    // Appends one entry unless its key is present. No refresh.
    void addFile(const std::wstring& path, const PathStyle& style);
    void addFile(std::wstring&& path, const PathStyle& style);
    // Adds every existing file and the files beneath every existing folder
    // (in the order gatherFiles gives them, with this list's name order). The caller
    // refreshes the preview once afterwards.
    void addPaths(const std::vector<std::wstring>& paths, FileSystem& fs);
    // Appends what gatherFiles found, each file unless its key is present.
    void addGathered(std::vector<std::wstring>&& files, const PathStyle& style);
    // The same for files[begin, end) (moved from), after room was made for
    // `room` more entries in all; a long intake goes in parts this way.
    void addGathered(std::vector<std::wstring>& files, size_t begin, size_t end, size_t room, const PathStyle& style);
    // Removes every entry from the n-th on, as if they had never been added.
    void truncate(size_t n);
    // Removes entry i, closes the gap and renumbers. Out-of-range i does nothing.
    // Empties the display order, which the next reorder rebuilds.
    void removeEntry(int32_t i);
    // Removes every entry and key, and the display order.
    void clear();
    // A run renamed entry i's file to `target`: its path and key follow, and
    // the name it got is shown.
    void applyRename(int32_t i, const std::wstring& target, const PathStyle& style);
    // Undo moved these files back: each pair goes to the first entry holding
    // its current path exactly, which is then as it was when taken in from
    // its former path.
    void applyUndo(const std::vector<UndoPair>& pairs, const PathStyle& style);
    // A new preview replaces the marks the last run left.
    void clearRenamedMarks();

    void setNameOrder(NameOrder order) { nameOrder = order; }
    NameOrder nameOrdering() const { return nameOrder; }
    // Column header command: same column flips the direction, another starts ascending.
    void chooseSortColumn(int32_t column);
    // Sorts by this column (-1: none) in this direction from the next reorder.
    void sortBy(int32_t column, bool ascending);
    // Shows the rows in this order (a view kept from before) until the next
    // reorder, which rebuilds an order that is no permutation of the entries.
    void showInOrder(std::vector<int32_t> rows) { order = std::move(rows); }
    // The reordering step of a preview refresh: rebuild on a size change (or
    // whenever the display order is no permutation of the entries), stable
    // sort by the current column (the new names from `preview`, in list
    // order), clamp the selected row.
    void reorder(int32_t& selectedRow, const std::vector<PreviewRow>& preview);

private:
    // The entries and how many snapshots of them are held. A snapshot lets
    // go with a release and a change looks with an acquire, so whatever a
    // reader on another thread did with the entries is over before they change.
    struct Store {
        std::vector<FileEntry> items;
        std::atomic<int32_t> readers{0};
    };
    // The entries for changing: copied first while a snapshot holds them.
    std::vector<FileEntry>& own() {
        if (store->readers.load(std::memory_order_acquire) > 0) {
            auto copy = std::make_shared<Store>();
            copy->items = store->items;
            store = std::move(copy);
        }
        return store->items;
    }
    // Replaces an entry's path and its key.
    void setEntryPath(int32_t i, const std::wstring& newPath);
    void releaseKey(const std::wstring& path);
    void sortView(const std::vector<PreviewRow>& preview);

    std::shared_ptr<Store> store = std::make_shared<Store>();
    std::unordered_set<std::wstring> pathKeys;
    // Keys held by more than one entry (a rename onto the path of a listed
    // file that has gone from the disk): key → holders beyond the first.
    std::unordered_map<std::wstring, int32_t> shared;
    std::vector<int32_t> order;
    NameOrder nameOrder = naturalCompare;
    int32_t column = -1;
    bool ascending = true;
};

}  // namespace zv
