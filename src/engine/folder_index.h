// What is in the folders one pass meets (a preview, a plan, a recovery): each
// folder read once through the FileSystem, however many names are asked
// about in it. An index lives for one pass; the next pass reads the disk
// again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/fs.h"

namespace zv {

// One folder under one spelling of its path, read whole on first need.
class FolderListing {
public:
    // Read to its end, and the folder expected there (when one was).
    bool readable() const { return state == State::Read; }
    // Not readable because another folder is at its path now.
    bool replaced() const { return state == State::Replaced; }

    // Whether a name spelled exactly so is listed (never when not readable).
    bool holdsExactly(std::wstring_view name) { return exactNames().contains(name); }
    // Whether it is listed with 'A'..'Z' folded and nothing else; `lowered`
    // is folded already.
    bool holdsFolded(std::wstring_view lowered) { return foldedNames().contains(lowered); }

private:
    friend class FolderIndex;
    enum class State : uint8_t { Unread, Read, Unreadable, Replaced };
    enum class Promise : uint8_t { Unasked, Given, Refused };

    // Each set is made on the first question that needs it: a plan asks
    // mostly with case folded, a preview only exactly.
    NameSet& exactNames() {
        if (!exactMade) makeExact();
        return exact;
    }
    NameSet& foldedNames() {
        if (!foldedMade) makeFolded();
        return folded;
    }
    void makeExact();
    void makeFolded();
    void add(std::wstring_view name);
    void remove(std::wstring_view name);

    State state = State::Unread;
    std::vector<std::wstring> names;  // as read, until the exact set is made of them
    NameSet exact;
    bool exactMade = false;
    NameSet folded;
    bool foldedMade = false;

    // Existence questions: status queries until there were enough of them,
    // then the file system's exact listing where it gives one.
    int queries = 0;
    Promise promise = Promise::Unasked;
    NameSet promised;
};

// Every spelling of one folder's path met so far that differs from the
// others in letter case alone. Where the file system folds case they are one
// folder, where it does not several: the names of all count, so no name in
// the way goes unseen either way.
class FolderSpellings {
public:
    // The path with 'A'..'Z' folded.
    const std::wstring& key() const { return lowered; }
    bool holdsExactly(std::wstring_view name) {
        return std::any_of(listings.begin(), listings.end(), [&](FolderListing* l) { return l->holdsExactly(name); });
    }
    bool holdsFolded(std::wstring_view lowered) {
        return std::any_of(listings.begin(), listings.end(), [&](FolderListing* l) { return l->holdsFolded(lowered); });
    }

private:
    friend class FolderIndex;
    std::wstring lowered;
    std::vector<FolderListing*> listings;
};

class FolderIndex {
public:
    explicit FolderIndex(FileSystem& fs);

    // The folder under exactly this spelling, read if it was not yet. Stays
    // put for the life of the index.
    FolderListing& listing(const std::wstring& folder);
    // Every spelling met of the folder, this one among them (read if new).
    FolderSpellings& spellings(const std::wstring& folder);

    // Whether something of this name is in the folder, as a status query
    // would say (following links: one that points nowhere is nothing). Each
    // is a status query until the folder has been asked about often enough
    // that reading it once is cheaper; from then on a name its listing lacks
    // is answered without a query, where the file system promises that the
    // listing answers exactly as a query would (`listExactNames`,
    // `listingCovers`). A listed name is still queried.
    bool occupied(const std::wstring& folder, const std::wstring& name);

    // Listings read from now on must come from the folder of this identity
    // (`folderIdentity`): another folder at its path is `replaced` and not read.
    void expectIdentity(const std::wstring& folder, std::string identity);

    // Keeps a listing already read in step with what the pass itself did;
    // a folder not read yet is read as it is when first asked about.
    void added(const std::wstring& folder, std::wstring_view name);
    void removed(const std::wstring& folder, std::wstring_view name);

private:
    static constexpr int ListingThreshold = 32;

    // Inline: the preview asks for nearly every entry.
    FolderListing& entry(const std::wstring& folder) {
        if (last && lastFolder == folder) return *last;
        return enter(folder);
    }
    FolderListing& enter(const std::wstring& folder);
    void read(const std::wstring& folder, FolderListing& listing);
    void countQuery(const std::wstring& folder, FolderListing& listing);
    bool queryStatus(const std::wstring& folder, const std::wstring& name);

    FileSystem& fs;
    const PathStyle& style;
    std::unordered_map<std::wstring, FolderListing> folders;  // elements never move
    std::unordered_map<std::wstring, FolderSpellings> groups;  // by the folded path
    std::unordered_map<std::wstring, std::string> identities;
    // Entries of one folder usually follow each other in a list.
    FolderListing* last = nullptr;
    std::wstring lastFolder;
    std::wstring loweredFolder;
};

inline bool FolderIndex::occupied(const std::wstring& folder, const std::wstring& name) {
    FolderListing& f = entry(folder);
    if (f.promise == FolderListing::Promise::Unasked) countQuery(folder, f);
    if (f.promise == FolderListing::Promise::Given && !f.promised.contains(name) && fs.listingCovers(name)) return false;
    return queryStatus(folder, name);
}

}  // namespace zv
