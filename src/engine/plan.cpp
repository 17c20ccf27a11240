// The rename plan: one item per entry, every conflict decided before the
// first file moves.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "engine/folder_index.h"
#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/text.h"
#include "engine/validation.h"

namespace zv {

namespace {

void assignLowered(std::wstring& out, const std::wstring& s) {
    out.assign(s);
    asciiLowerInPlace(out);
}

// One folder met by a build: its listing, and the targets handed out in it.
// A valid name holds no separator, so a lower-cased target path is one
// folder key and one lower-cased name; keeping the claims per folder spares
// building and hashing whole paths.
struct FolderNames {
    FolderSpellings* listing = nullptr;
    // Lower-cased names handed out so far: true where an item moves a file
    // in, false where the name was only contested.
    std::unordered_map<std::wstring, bool> claimed;
};

class PlanBuilder {
public:
    PlanBuilder(FileSystem& fs, const RuleSettings& rules) : style(fs.pathStyle()), rules(rules), index(fs) {}

    // Decides the target of an item whose new name is valid and differs from
    // the file's current name.
    void place(PlanItem& item, const std::wstring& newName, NameChange change, const std::wstring& folder) {
        FolderNames& names = listing(folder);
        item.target = joinPath(folder, newName, style);
        assignLowered(lowerName, newName);

        bool taken;
        if (change == NameChange::LetterCaseOnly) {
            // The file's own entry answers to the new name; only another file
            // spelled exactly so (possible where case matters) or an earlier
            // item moving into this name stands in the way.
            taken = names.listing->holdsExactly(newName);
            auto it = names.claimed.find(lowerName);
            if (it != names.claimed.end() && it->second) taken = true;
        } else {
            taken = names.listing->holdsFolded(lowerName) || names.claimed.count(lowerName) != 0;
        }
        if (!taken) {
            names.claimed[lowerName] = true;
            return;
        }

        if (rules.conflictPolicy != ConflictPolicy::AutoNumber) {
            item.status = PlanStatus::Skipped;
            item.reason = PlanReason::SkippedConflict;
            return;
        }
        autoNumber(item, newName, folder, names);
    }

    // Whether the folder's listing holds the name, in any letter case.
    bool lists(const std::wstring& folder, const std::wstring& name) {
        assignLowered(lowerName, name);
        return listing(folder).listing->holdsFolded(lowerName);
    }

private:
    // Two spellings of a folder that differ only in case are one folder where
    // case is folded and two where it matters: they share their claims, and
    // the names listed under either count.
    FolderNames& listing(const std::wstring& folder) {
        // Entries of one folder usually follow each other in the list.
        if (lastNames && folder == lastFolder) return *lastNames;
        lastFolder = folder;
        FolderSpellings& spellings = index.spellings(folder);
        lastNames = &folders[&spellings];
        lastNames->listing = &spellings;
        return *lastNames;
    }

    void autoNumber(PlanItem& item, const std::wstring& newName, const std::wstring& folder, FolderNames& names) {
        const auto [stem, extension] = splitExtension(newName);
        std::wstring key = names.listing->key();
        key += L'|';
        key += asciiLowerCopy(stem);
        auto last = lastNumber.find(key);
        int32_t n = last == lastNumber.end() ? 1 : last->second + 1;

        // Candidates are tested in lower case and only the free one is spelled out.
        const std::wstring lowerStem = asciiLowerCopy(stem);
        const std::wstring lowerExtension = asciiLowerCopy(extension);
        std::wstring candidate;
        for (; n <= AutoNumberLimit; ++n) {
            const std::wstring number = std::to_wstring(n);
            candidate.assign(lowerStem).append(L" (").append(number).append(1, L')').append(lowerExtension);
            if (names.listing->holdsFolded(candidate)) continue;
            if (names.claimed.count(candidate) != 0) continue;

            lastNumber[std::move(key)] = n;
            item.target = joinPath(folder, stem + L" (" + number + L")" + extension, style);
            names.claimed[std::move(candidate)] = true;
            names.claimed.emplace(lowerName, false);  // keeps an earlier mover's mark
            return;
        }
        item.status = PlanStatus::Failed;
        item.reason = PlanReason::AutoNumberExhausted;
    }

    const PathStyle& style;
    const RuleSettings& rules;
    FolderIndex index;
    std::unordered_map<const FolderSpellings*, FolderNames> folders;  // elements never move
    std::unordered_map<std::wstring, int32_t> lastNumber;
    std::wstring lastFolder;
    FolderNames* lastNames = nullptr;
    std::wstring lowerName;  // the item's new name, lower-cased
};

}  // namespace

std::vector<PlanItem> RenameEngine::buildPlan(const RuleSettings& rules, const std::vector<FileEntry>& entries) {
    return makePlan(rules, entries, nullptr);
}

std::vector<PlanItem> RenameEngine::buildPlan(const RuleSettings& rules, const std::vector<FileEntry>& entries,
                                              const std::vector<PreviewRow>& named) {
    return makePlan(rules, entries, &named);
}

std::vector<PlanItem> RenameEngine::makePlan(const RuleSettings& rules, const std::vector<FileEntry>& entries,
                                             const std::vector<PreviewRow>* named) {
    std::vector<PlanItem> plan;
    plan.reserve(entries.size());
    PlanBuilder builder(*fs, rules);
    RegexCache regexes;
    PathSplitter paths(fs->pathStyle());
    const TemplateNeeds needs = named ? TemplateNeeds{} : templateNeeds(rules.nameTemplate);

    std::wstring newName;
    uint32_t pending = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& entry = entries[i];
        PlanItem item;
        item.source = entry.path;
        item.status = PlanStatus::Pending;
        item.entryIndex = static_cast<int32_t>(i);

        // The name, from the preview when it gave one; a name nobody could
        // work out is never guessed.
        bool named_ok = true, undecided = false;
        FactKind missing = FactKind::None;
        if (named) {
            const PreviewRow* row = i < named->size() ? &(*named)[i] : nullptr;
            undecided = !row || row->undecided();
            named_ok = row && !row->newName.empty();
            if (row && row->conflict == ConflictKind::NoValue) missing = row->missing;
            if (named_ok) newName = row->newName;
        } else {
            std::shared_ptr<const FileFacts> known;
            if (needs.times && facts) known = facts->factsOf(entry.path, needs.contents);
            named_ok = computeName(rules, entry, newName, &regexes, known.get(), &missing);
            undecided = named_ok && regexes.lastGaveUp();
        }
        if (missing != FactKind::None) {
            // Never a name with a hole in it.
            item.status = PlanStatus::Skipped;
            item.reason = PlanReason::NoValue;
            item.missing = missing;
        } else if (undecided) {
            item.status = PlanStatus::Skipped;
            item.reason = PlanReason::NameUndecided;
        } else if (!named_ok) {
            item.status = PlanStatus::Failed;
            item.reason = PlanReason::RulesFailed;
            item.nameCheck = templateCheck(rules.nameTemplate);
        } else {
            // The current file name, which after a run is no longer the name
            // at intake: a second start with the same rules renames nothing.
            paths.split(entry.path);
            const NameChange change = nameChangeOf(newName, paths.name());
            const NameCheck check =
                change == NameChange::Same ? NameCheck{} : checkFilePath(paths.folder(), newName, fs->pathStyle());
            if (!check.ok() || !isValidFileName(newName)) {
                item.status = PlanStatus::Failed;
                item.reason = PlanReason::InvalidTargetName;
                item.nameCheck = check.ok() ? checkFileName(newName, fs->pathStyle()) : check;
            } else if (change == NameChange::Same) {
                item.target = item.source;
                item.status = PlanStatus::Unchanged;
            } else {
                builder.place(item, newName, change, paths.folder());
            }
        }
        // The names follow each other in plan order; one the folder already
        // holds (a file left under a temporary name by another run, the very
        // file being renamed) is passed over.
        if (item.status == PlanStatus::Pending) {
            std::wstring name;
            do {
                name = temps.upcomingName(++pending);
            } while (builder.lists(paths.folder(), name) && pending % 4096 != 0);
            item.tempPath = joinPath(paths.folder(), name, fs->pathStyle());
            item.tempNumber = temps.upcomingNumber(pending);
        }
        plan.push_back(std::move(item));
    }
    // The names are the plan's from now on: a later plan or undo gets others,
    // whether or not this one runs.
    temps.takeUpTo(temps.upcomingNumber(pending));
    return plan;
}

}  // namespace zv
