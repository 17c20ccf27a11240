// Preview: the new name of every entry and its conflict mark.
#include <unordered_map>
#include <unordered_set>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/text.h"

namespace zv {

namespace {

bool equalIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

bool exists(PathKind kind) {
    return kind == PathKind::File || kind == PathKind::Folder || kind == PathKind::Other;
}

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

}  // namespace

void RenameEngine::preview() {
    if (!files) return;
    const PathStyle& style = fs->pathStyle();
    std::unordered_set<std::wstring> seen;
    seen.reserve(files->size());
    ExactNames exactNames(*fs);

    for (FileEntry& entry : *files) {
        std::wstring result;
        if (computeName(entry, result)) entry.newName = std::move(result);
        else entry.newName.clear();
        entry.status = None;
        entry.message.clear();

        if (!entry.newName.empty() && !seen.insert(asciiLowerCopy(entry.newName)).second) {
            entry.status = Conflict;
            entry.message = text::DuplicateInBatch;
            continue;
        }
        if (entry.newName.empty()) continue;
        // Compared with the file's current name, not the name at intake, so a
        // list that was just renamed does not see its own files as conflicts.
        const std::wstring currentName = fileNameOf(entry.path, style);
        if (entry.newName == currentName) continue;

        const std::wstring folder = parentPath(entry.path, style);
        bool taken;
        if (equalIgnoringCase(entry.newName, currentName))
            taken = exactNames.contains(folder, entry.newName);
        else
            taken = exists(fs->status(joinPath(folder, entry.newName, style)));
        if (taken) {
            entry.status = Conflict;
            entry.message = text::ExistsInFolder;
        }
    }
}

}  // namespace zv
