// The items of the list and the keys that keep a file from entering twice.
#include "list/file_list.h"

#include <algorithm>

#include "engine/naming.h"
#include "engine/text.h"

namespace zv {

std::wstring pathKey(const std::wstring& path) { return asciiLowerCopy(path); }

std::shared_ptr<const std::vector<FileEntry>> FileList::snapshot() const {
    store->readers.fetch_add(1, std::memory_order_relaxed);
    // The store lives as long as the snapshot, whatever the list does.
    return std::shared_ptr<const std::vector<FileEntry>>(&store->items, [kept = store](const std::vector<FileEntry>*) {
        kept->readers.fetch_sub(1, std::memory_order_release);
    });
}

void FileList::addFile(const std::wstring& path, const PathStyle& style) { addFile(std::wstring(path), style); }

void FileList::addFile(std::wstring&& path, const PathStyle& style) {
    if (!pathKeys.insert(pathKey(path)).second) return;
    std::vector<FileEntry>& items = own();
    FileEntry& entry = items.emplace_back();
    entry.name = fileNameQuick(path, style);  // a folder's thousands of files pass here
    entry.path = std::move(path);
    entry.index = static_cast<int32_t>(items.size() - 1);
}

// A rename can give an entry the path of another entry whose file has gone
// from the disk in the meantime; the two then share one key, which stays in
// the set until its last holder lets it go.
void FileList::releaseKey(const std::wstring& path) {
    std::wstring key = pathKey(path);
    const auto holders = shared.find(key);
    if (holders == shared.end()) {
        pathKeys.erase(key);
    } else if (--holders->second == 0) {
        shared.erase(holders);
    }
}

void FileList::removeEntry(int32_t i) {
    std::vector<FileEntry>& items = own();
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return;
    releaseKey(items[static_cast<size_t>(i)].path);
    items.erase(items.begin() + i);
    for (size_t k = static_cast<size_t>(i); k < items.size(); ++k) items[k].index = static_cast<int32_t>(k);
    // The old permutation names items that moved or no longer exist; the
    // next reorder rebuilds it from insertion order.
    order.clear();
}

// Swapped with empty containers, not cleared: a cleared vector or hash table
// keeps its room (for 100 000 items, tens of megabytes) for ever.
void FileList::clear() {
    store = std::make_shared<Store>();
    decltype(pathKeys)().swap(pathKeys);
    decltype(shared)().swap(shared);
    std::vector<int32_t>().swap(order);
}

void FileList::truncate(size_t n) {
    if (n >= store->items.size()) return;
    std::vector<FileEntry>& items = own();
    for (size_t i = n; i < items.size(); ++i) releaseKey(items[i].path);
    items.resize(n);
    order.clear();
}

void FileList::setEntryPath(int32_t i, const std::wstring& newPath) {
    std::vector<FileEntry>& items = own();
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return;
    releaseKey(items[static_cast<size_t>(i)].path);
    items[static_cast<size_t>(i)].path = newPath;
    std::wstring key = pathKey(newPath);
    if (!pathKeys.insert(key).second) ++shared[std::move(key)];
}

void FileList::applyRename(int32_t i, const std::wstring& target, const PathStyle& style) {
    std::vector<FileEntry>& items = own();
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return;
    setEntryPath(i, target);
    FileEntry& entry = items[static_cast<size_t>(i)];
    entry.renamedName = fileNameQuick(target, style);
    entry.renamed = true;
}

void FileList::applyUndo(const std::vector<UndoPair>& pairs, const PathStyle& style) {
    // The holders of each path, lowest index first, are gathered once and
    // kept up to date, so a large batch costs no scan of the list per pair.
    std::unordered_map<std::wstring, std::vector<int32_t>> holders;
    std::vector<FileEntry>& items = own();
    if (!pairs.empty()) {
        holders.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) holders[items[i].path].push_back(static_cast<int32_t>(i));
    }
    for (const UndoPair& p : pairs) {
        auto found = holders.find(p.currentPath);
        if (found == holders.end() || found->second.empty()) continue;
        const int32_t i = found->second.front();
        found->second.erase(found->second.begin());
        std::vector<int32_t>& moved = holders[p.formerPath];
        moved.insert(std::lower_bound(moved.begin(), moved.end(), i), i);

        setEntryPath(i, p.formerPath);
        FileEntry& entry = items[static_cast<size_t>(i)];
        entry.name = fileNameOf(p.formerPath, style);
        entry.renamedName.clear();
        entry.renamed = false;
    }
}

void FileList::clearRenamedMarks() {
    // Most refreshes find no mark: no copy for them.
    const std::vector<FileEntry>& now = store->items;
    if (std::none_of(now.begin(), now.end(), [](const FileEntry& e) { return e.renamed; })) return;
    for (FileEntry& entry : own())
        entry.renamed = false;
}

}  // namespace zv
