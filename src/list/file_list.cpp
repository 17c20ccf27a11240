// The entries of the list and the keys that keep a file from entering twice.
#include "list/file_list.h"

#include "engine/naming.h"
#include "engine/text.h"

namespace zv {

std::wstring pathKey(const std::wstring& path) { return asciiLowerCopy(path); }

void FileList::addFile(const std::wstring& path, const PathStyle& style) { addFile(std::wstring(path), style); }

void FileList::addFile(std::wstring&& path, const PathStyle& style) {
    if (!pathKeys.insert(pathKey(path)).second) return;
    FileEntry& entry = entries.emplace_back();
    entry.name = fileNameQuick(path, style);  // a folder's thousands of files pass here
    entry.path = std::move(path);
    entry.index = static_cast<int32_t>(entries.size() - 1);
}

// A rename can give an entry the path of another entry whose file has gone
// from the disk in the meantime; the two then share one key, which stays in
// the set until its last holder lets it go.
void FileList::releaseKey(const std::wstring& path) {
    std::wstring key = pathKey(path);
    const auto shared = sharedKeys.find(key);
    if (shared == sharedKeys.end()) {
        pathKeys.erase(key);
    } else if (--shared->second == 0) {
        sharedKeys.erase(shared);
    }
}

void FileList::removeEntry(int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= entries.size()) return;
    releaseKey(entries[static_cast<size_t>(i)].path);
    entries.erase(entries.begin() + i);
    for (size_t k = static_cast<size_t>(i); k < entries.size(); ++k) entries[k].index = static_cast<int32_t>(k);
    // The old permutation names entries that moved or no longer exist; the
    // next reorder rebuilds it from insertion order.
    displayOrder.clear();
}

// Swapped with empty containers, not cleared: a cleared vector or hash table
// keeps its room (for 100 000 entries, tens of megabytes) for ever.
void FileList::clear() {
    std::vector<FileEntry>().swap(entries);
    decltype(pathKeys)().swap(pathKeys);
    decltype(sharedKeys)().swap(sharedKeys);
    std::vector<int32_t>().swap(displayOrder);
}

void FileList::setEntryPath(int32_t i, const std::wstring& newPath) {
    if (i < 0 || static_cast<size_t>(i) >= entries.size()) return;
    releaseKey(entries[static_cast<size_t>(i)].path);
    entries[static_cast<size_t>(i)].path = newPath;
    std::wstring key = pathKey(newPath);
    if (!pathKeys.insert(key).second) ++sharedKeys[std::move(key)];
}

}  // namespace zv
