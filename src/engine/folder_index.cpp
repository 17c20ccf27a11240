/*
 * Answers questions about names in folders from listings held in memory. A folder's path leads
 * through `entry` to its FolderListing, which `read` fills once; the exact and folded name sets
 * are then derived from those names on demand. Status queries keep a separate set, `promised`,
 * with its own state. `added` and `removed` must follow the pass's own moves, or later answers
 * describe the folder as it was.
 */
#include "engine/folder_index.h"

#include <algorithm>

#include "engine/text.h"

namespace zv {

namespace {

// A status that could not be read (Unknown) counts as nothing there, like Missing.
bool exists(PathKind kind) {
    return kind == PathKind::File || kind == PathKind::Folder || kind == PathKind::Other;
}

}  // namespace

// Empties `names` into the set, so from here on `exact` is the only full record; `makeFolded`
// picks its source by `exactMade` for that reason.
void FolderListing::makeExact() {
    for (const std::wstring& name : names) exact.insert(name);
    names.clear();
    names.shrink_to_fit();
    exactMade = true;
}

void FolderListing::makeFolded() {
    std::wstring name;
    auto add = [&](std::wstring_view n) {
        name.assign(n);
        asciiLowerInPlace(name);
        folded.insert(name);
    };
    if (exactMade) exact.forEach(add);
    else std::for_each(names.begin(), names.end(), add);
    foldedMade = true;
}

void FolderListing::add(std::wstring_view name) {
    if (readable()) {
        exactNames().insert(name);
        // A folded set not made yet needs no update: it will be built from `exact`, which has the
        // name by now.
        if (foldedMade) folded.insert(asciiLowerCopy(name));
    }
    if (promise == Promise::Given) promised.insert(name);
}

void FolderListing::remove(std::wstring_view name) {
    if (readable()) {
        exactNames().erase(name);
        // Another spelling may fold to the same name: made again when asked.
        folded.clear();
        foldedMade = false;
    }
    if (promise == Promise::Given) promised.erase(name);
}

FolderIndex::FolderIndex(FileSystem& fs) : fs(fs), style(fs.pathStyle()) {}

FolderListing& FolderIndex::enter(const std::wstring& folder) {
    last = &folders[folder];
    lastFolder = folder;
    return *last;
}

FolderListing& FolderIndex::listing(const std::wstring& folder) {
    FolderListing& l = entry(folder);
    // A failed read also leaves Unread, so it is not tried again.
    if (l.state == FolderListing::State::Unread) read(folder, l);
    return l;
}

void FolderIndex::read(const std::wstring& folder, FolderListing& l) {
    if (!identities.empty()) {
        auto known = identities.find(folder);
        std::string now;
        // An identity that cannot be read counts as a mismatch.
        if (known != identities.end() && !(fs.folderIdentity(folder, now) && now == known->second)) {
            l.state = fs.status(folder) == PathKind::Folder ? FolderListing::State::Replaced
                                                             : FolderListing::State::Unreadable;
            return;
        }
    }
    std::vector<FolderItem> items;
    if (!fs.listFolder(folder, items)) {
        l.state = FolderListing::State::Unreadable;
        return;
    }
    l.state = FolderListing::State::Read;
    l.names.reserve(items.size());
    for (FolderItem& item : items) l.names.push_back(std::move(item.name));
}

FolderSpellings& FolderIndex::spellings(const std::wstring& folder) {
    loweredFolder.assign(folder);
    asciiLowerInPlace(loweredFolder);
    auto it = groups.find(loweredFolder);
    if (it == groups.end()) {
        it = groups.emplace(loweredFolder, FolderSpellings()).first;
        it->second.lowered = loweredFolder;
    }
    FolderSpellings& group = it->second;
    FolderListing* l = &listing(folder);
    // The same spelling gives the same listing pointer, so it joins once; "/A/x" and "/a/x" give
    // two listings under the key "/a/x".
    if (std::find(group.listings.begin(), group.listings.end(), l) == group.listings.end()) group.listings.push_back(l);
    return group;
}

void FolderIndex::countQuery(const std::wstring& folder, FolderListing& l) {
    // Questions 1 to 32 leave the promise Unasked; the 33rd settles it as Given or Refused, and
    // `occupied` does not call here again.
    if (++l.queries > ListingThreshold)
        l.promise = fs.listExactNames(folder, l.promised) ? FolderListing::Promise::Given : FolderListing::Promise::Refused;
}

bool FolderIndex::queryStatus(const std::wstring& folder, const std::wstring& name) {
    return exists(fs.status(joinPath(folder, name, style)));
}

void FolderIndex::expectIdentity(const std::wstring& folder, std::string identity) {
    // Has no effect on a listing already read.
    identities[folder] = std::move(identity);
}

void FolderIndex::added(const std::wstring& folder, std::wstring_view name) {
    // Looks up without creating an entry, so a folder not met yet stays unknown.
    if (auto it = folders.find(folder); it != folders.end()) it->second.add(name);
}

void FolderIndex::removed(const std::wstring& folder, std::wstring_view name) {
    if (auto it = folders.find(folder); it != folders.end()) it->second.remove(name);
}

}  // namespace zv
