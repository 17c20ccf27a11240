// Preview: the new name of every entry and its conflict mark. It runs on every
// keystroke over the whole list, so it keeps per-entry work to the names
// themselves and asks the disk as little as gives the same answers.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/folder_index.h"
#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/pieces.h"
#include "engine/text.h"

namespace zv {

namespace {

// The new names seen so far in a pass, compared with 'A'..'Z' folded. The set
// points at the rows' own newName, which stays put for the rest of the
// pass, so no lowered copy is made per entry; and it is one flat table, so no
// allocation either.
class SeenNames {
public:
    explicit SeenNames(size_t expected) { table.reserve(expected); }

    // -1 when no equal name (letter case aside) was inserted before, else
    // the index that came with the first.
    int32_t insert(const std::wstring& name, int32_t index) {
        auto [slot, added] = table.insert(fnv1a(name, asciiLower),
                                          [&](const Slot& s) { return equalIgnoringCase(*s.name, name); });
        if (!added) return slot->index;
        slot->name = &name;
        slot->index = index;
        return -1;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        const std::wstring* name = nullptr;
        int32_t index = -1;
        bool empty() const { return !name; }
    };
    ProbedSlots<Slot> table;
};

}  // namespace

void nameEntries(const RuleSettings& rules, const std::vector<FileEntry>& entries, std::vector<PreviewRow>& rows) {
    rows.resize(entries.size());
    // Below this a second thread costs more than it saves.
    constexpr size_t MinPerThread = 4096;
    // Each piece has its own compiled expression: a cache is not shared.
    inPieces(entries.size(), MinPerThread, [&](size_t begin, size_t end) {
        RegexCache regexes;
        for (size_t i = begin; i < end; ++i) {
            std::wstring result;
            if (computeName(rules, entries[i], result, &regexes)) rows[i].newName = std::move(result);
            else rows[i].newName.clear();
        }
    });
}

void nameEntries(const RuleSettings& rules, const std::vector<FileEntry>& entries, std::vector<PreviewRow>& rows,
                 const PassControl& control, PatternReport& report, bool& cutShort, FactsCache* facts) {
    rows.assign(entries.size(), PreviewRow{});
    const std::vector<int32_t>* numbering =
        control.numbering && control.numbering->size() == entries.size() ? control.numbering : nullptr;
    const TemplateNeeds needs = templateNeeds(rules.nameTemplate);
    // Reading files waits on the disk more than on the core: smaller pieces.
    const size_t MinPerThread = needs.times ? 256 : 4096;
    std::atomic<int64_t> pool{control.regexSteps};
    std::atomic<int64_t> matched{0}, gaveUp{0};
    std::atomic<bool> shortened{false};
    std::mutex invalidMutex;
    std::wstring invalidReason;
    bool invalid = false;
    inPieces(entries.size(), MinPerThread, [&](size_t begin, size_t end) {
        RegexCache regexes;
        regexes.drawStepsFrom(&pool);
        size_t i = begin;
        for (; i < end; ++i) {
            if (control.stop && control.stop->load(std::memory_order_relaxed)) break;
            if (control.stopNaming && control.stopNaming->load(std::memory_order_relaxed)) break;
            if (control.reached) control.reached->fetch_add(1, std::memory_order_relaxed);
            std::wstring result;
            PreviewRow& row = rows[i];
            std::shared_ptr<const FileFacts> known;
            if (needs.times && facts) known = facts->factsOf(entries[i].path, needs.contents);
            FactKind missing = FactKind::None;
            const int32_t number = numbering ? (*numbering)[i] : entries[i].index;
            if (!computeName(rules, entries[i], number, result, &regexes, known.get(), &missing)) {  // no name: left empty
                if (missing != FactKind::None) {
                    row.conflict = ConflictKind::NoValue;
                    row.missing = missing;
                } else {
                    row.conflict = ConflictKind::NameRefused;
                    row.check = templateCheck(rules.nameTemplate);
                }
                continue;
            }
            if (regexes.lastGaveUp()) row.conflict = ConflictKind::Undecided;
            else row.newName = std::move(result);
        }
        if (i < end) shortened = true;
        for (; i < end; ++i) rows[i].conflict = ConflictKind::Undecided;
        matched += regexes.matchedNames();
        gaveUp += regexes.gaveUpNames();
        std::wstring why;
        if (regexes.patternInvalid(&why)) {
            std::lock_guard<std::mutex> hold(invalidMutex);
            invalid = true;
            invalidReason = std::move(why);
        }
    });
    // The pool running dry is a budget met, as a stop is.
    if (pool.load() <= 0 && gaveUp > 0) shortened = true;
    cutShort = shortened;
    report = PatternReport{};
    if (!rules.useRegex || rules.findText.empty()) return;
    report.gaveUpOn = int32_t(std::min<int64_t>(gaveUp, INT32_MAX));
    if (invalid) {
        report.state = PatternState::Invalid;
        report.reason = std::move(invalidReason);
    } else if (gaveUp > 0) {
        report.state = PatternState::GaveUp;
    } else {
        report.state = matched > 0 ? PatternState::Matched : PatternState::NoMatch;
    }
}

std::vector<PreviewRow> RenameEngine::preview(const RuleSettings& rules, const std::vector<FileEntry>& entries) const {
    return preview(rules, entries, nullptr, PassControl{}).rows;
}

PreviewPass RenameEngine::preview(const RuleSettings& rules, const std::vector<FileEntry>& entries,
                                  FolderIndex* kept, const PassControl& control) const {
    const PathStyle& style = fs->pathStyle();
    SeenNames seen(entries.size());
    std::optional<FolderIndex> own;
    FolderIndex& folders = kept ? *kept : own.emplace(*fs);
    PathSplitter paths(style);

    PreviewPass pass;
    nameEntries(rules, entries, pass.rows, control, pass.pattern, pass.cutShort, facts);
    for (size_t i = 0; i < entries.size(); ++i) {
        PreviewRow& row = pass.rows[i];
        if (row.conflicted()) continue;
        // The disk is asked below: a stop is heard between names here too.
        if (control.stop && (i & 255) == 0 && control.stop->load(std::memory_order_relaxed)) {
            for (size_t k = i; k < entries.size(); ++k)
                if (!pass.rows[k].newName.empty() && !pass.rows[k].conflicted()) pass.rows[k].conflict = ConflictKind::Undecided;
            pass.cutShort = true;
            break;
        }
        const std::wstring& newName = row.newName;
        if (newName.empty()) {
            row.conflict = ConflictKind::NameRefused;
            row.check = {NameProblem::Empty, 0};
            continue;
        }
        const int32_t first = seen.insert(newName, int32_t(i));
        if (first >= 0) {
            row.conflict = ConflictKind::DuplicateInBatch;
            row.sameAs = first;
            continue;
        }
        // Compared with the file's current name, not the name at intake, so a
        // list that was just renamed does not see its own files as conflicts.
        paths.split(entries[i].path);
        const NameChange change = nameChangeOf(newName, paths.name());
        if (change == NameChange::Same) continue;
        row.check = checkFilePath(paths.folder(), newName, style);
        if (!row.check.ok()) {
            row.conflict = ConflictKind::NameRefused;
            continue;
        }

        const std::wstring& folder = paths.folder();
        // A change of letter case alone asks for exact names: a status query
        // on a case-blind file system answers with the entry's own file.
        const bool taken = change == NameChange::LetterCaseOnly ? folders.listing(folder).holdsExactly(newName)
                                                                : folders.occupied(folder, newName);
        if (taken) row.conflict = ConflictKind::ExistsInFolder;
    }
    return pass;
}

}  // namespace zv
