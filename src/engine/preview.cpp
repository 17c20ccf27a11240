// Preview: the new name of every entry and its conflict mark. It runs on every
// keystroke over the whole list, so it keeps per-entry work to the names
// themselves and asks the disk as little as gives the same answers.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/pieces.h"
#include "engine/text.h"

namespace zv {

namespace {

bool exists(PathKind kind) {
    return kind == PathKind::File || kind == PathKind::Folder || kind == PathKind::Other;
}

// The new names seen so far in a pass, compared with 'A'..'Z' folded. The set
// points at the entries' own newName, which stays put for the rest of the
// pass, so no lowered copy is made per entry; and it is one flat table, so no
// allocation either.
class SeenNames {
public:
    explicit SeenNames(size_t expected) { table.reserve(expected); }

    // False when an equal name (letter case aside) was inserted before.
    bool insert(const std::wstring& name) {
        auto [slot, added] = table.insert(fnv1a(name, asciiLower),
                                          [&](const Slot& s) { return equalIgnoringCase(*s.name, name); });
        if (added) slot->name = &name;
        return added;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        const std::wstring* name = nullptr;
        bool empty() const { return !name; }
    };
    ProbedSlots<Slot> table;
};

// Exact names of the folders met in one pass, read only for entries whose new
// name differs from the current one in letter case alone: there a status query
// on a case-blind file system answers with the entry's own file.
class ExactNames {
public:
    explicit ExactNames(FileSystem& fs) : fs(fs) {}

    bool contains(const std::wstring& folder, const std::wstring& name) {
        auto it = folders.find(folder);
        if (it == folders.end()) {
            std::vector<FolderItem> items;
            std::unordered_set<std::wstring> names;
            if (fs.listFolder(folder, items)) {
                names.reserve(items.size());
                for (auto& item : items) names.insert(std::move(item.name));
            }
            it = folders.emplace(folder, std::move(names)).first;
        }
        return it->second.count(name) != 0;
    }

private:
    FileSystem& fs;
    std::unordered_map<std::wstring, std::unordered_set<std::wstring>> folders;
};

// Is something of this name in the folder? A status query each, until a
// folder has been asked about often enough that listing it once is cheaper.
// From then on a name the listing lacks is free without a query, but only
// where the file system promises that the listing answers exactly as a query
// would (complete, names matched code for code). A listed name is still
// queried: a link may point nowhere, and that counts as free.
class FolderProbe {
public:
    explicit FolderProbe(FileSystem& fs) : fs(fs), style(fs.pathStyle()) {}

    bool taken(const std::wstring& folder, const std::wstring& name) {
        Folder& f = lookup(folder);
        if (!f.listed && !f.unlistable && ++f.queries > ListingThreshold) {
            f.listed = fs.listExactNames(folder, f.names);
            f.unlistable = !f.listed;
        }
        if (f.listed && !f.names.contains(name) && fs.listingCovers(name)) return false;
        return exists(fs.status(joinPath(folder, name, style)));
    }

private:
    static constexpr int ListingThreshold = 32;

    struct Folder {
        int queries = 0;
        bool listed = false;
        bool unlistable = false;
        NameSet names;
    };

    // Entries of one folder usually follow each other in the list.
    Folder& lookup(const std::wstring& folder) {
        if (last && lastFolder == folder) return *last;
        last = &folders[folder];
        lastFolder = folder;
        return *last;
    }

    FileSystem& fs;
    const PathStyle& style;
    std::unordered_map<std::wstring, Folder> folders;  // elements never move
    Folder* last = nullptr;
    std::wstring lastFolder;
};

}  // namespace

void nameEntries(const RuleSettings& rules, std::vector<FileEntry>& entries) {
    // Below this a second thread costs more than it saves.
    constexpr size_t MinPerThread = 4096;
    // Each piece has its own compiled expression: a cache is not shared.
    inPieces(entries.size(), MinPerThread, [&](size_t begin, size_t end) {
        RegexCache regexes;
        for (size_t i = begin; i < end; ++i) {
            FileEntry& entry = entries[i];
            std::wstring result;
            if (computeName(rules, entry, result, &regexes)) entry.newName = std::move(result);
            else entry.newName.clear();
        }
    });
}

void RenameEngine::preview(const RuleSettings& rules, std::vector<FileEntry>& entries) const {
    const PathStyle& style = fs->pathStyle();
    SeenNames seen(entries.size());
    ExactNames exactNames(*fs);
    FolderProbe probe(*fs);
    PathSplitter paths(style);

    nameEntries(rules, entries);
    auto mark = [](FileEntry& entry, ConflictKind kind) {
        entry.status = EntryStatus::Conflict;
        entry.conflict = kind;
    };
    for (FileEntry& entry : entries) {
        entry.status = EntryStatus::None;
        entry.conflict = ConflictKind::None;

        if (!entry.newName.empty() && !seen.insert(entry.newName)) {
            mark(entry, ConflictKind::DuplicateInBatch);
            continue;
        }
        if (entry.newName.empty()) continue;
        // Compared with the file's current name, not the name at intake, so a
        // list that was just renamed does not see its own files as conflicts.
        paths.split(entry.path);
        const NameChange change = nameChangeOf(entry.newName, paths.name());
        if (change == NameChange::Same) continue;

        const std::wstring& folder = paths.folder();
        const bool taken = change == NameChange::LetterCaseOnly ? exactNames.contains(folder, entry.newName)
                                                                : probe.taken(folder, entry.newName);
        if (taken) mark(entry, ConflictKind::ExistsInFolder);
    }
}

}  // namespace zv
