// The rename engine's data model: rules, file entries, plan items, counters.
// The texts the engine writes are in engine/texts.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/facts.h"
#include "engine/fs.h"
#include "engine/texts.h"
#include "engine/validation.h"

namespace zv {

class FileSystem;
class FolderIndex;
struct PathStyle;

// Case policies, in the order of the case combo box (CasePolicyCount of them).
// New ones go at the end: the numbers keep their meaning. Title and sentence
// case change the stem only (an extension stays as it was: "Photo.jpg", not
// "Photo.Jpg"); letter_case.h says what a word is.
enum class CasePolicy : int32_t {
    KeepCase = 0,
    LowerStem = 1,
    LowerExtension = 2,
    LowerBoth = 3,
    UpperStem = 4,
    UpperExtension = 5,
    UpperBoth = 6,
    TitleStem = 7,     // "résumé été.PDF" → "Résumé Été.PDF"
    SentenceStem = 8,  // "MY TRIP.jpg" → "My trip.jpg"
};

enum class ConflictPolicy : int32_t {
    AutoNumber = 0,
    Skip = 1,
};
inline constexpr int32_t AutoNumberLimit = 1000000;

struct RuleSettings {
    std::wstring nameTemplate;
    int32_t startNumber = 1;
    int32_t step = 1;
    int32_t digits = 3;
    bool padDigits = true;
    bool letterCodes = false;
    bool lowerLetters = false;
    bool includeExtension = false;
    CasePolicy casePolicy = CasePolicy::KeepCase;
    std::wstring findText;
    std::wstring replaceText;
    bool ignoreCase = false;
    bool firstOnly = false;
    bool useRegex = false;
    std::wstring prefix;
    std::wstring suffix;
    bool insertEnabled = false;
    int32_t insertPosition = 1;
    std::wstring insertText;
    std::wstring deleteText;
    bool rangeEnabled = false;
    int32_t rangeStart = 1;
    int32_t rangeCount = 1;
    ConflictPolicy conflictPolicy = ConflictPolicy::AutoNumber;

    bool operator==(const RuleSettings&) const = default;

};

// Why the preview marks an entry: its new name is another entry's too, a
// file of its folder has it already, the pass could not work it out (a
// regular expression gave up on the name, or the pass ran out of its budget
// or was stopped before the name's turn), or the file has no value for a
// token of the template (the row's `missing` says which).
enum class ConflictKind : int32_t {
    None,
    DuplicateInBatch,
    ExistsInFolder,
    Undecided,
    NameRefused,  // no file may have the name (or the rules give none): PreviewRow::check says why
    NoValue,      // a token of the template has no value for this file: PreviewRow::missing says which
};

// A file of the list: what the list owns of it.
struct FileEntry {
    std::wstring path;         // where the file is now
    std::wstring name;         // its name when it was taken in
    std::wstring renamedName;  // the name the last run that moved it gave it
    // Moved by the run under way (or the one just ended), until the next preview.
    bool renamed = false;
    int32_t index = 0;
};

// What the preview makes of one entry: the new name the rules give it (empty
// when they give none) and why that name cannot be had as it stands.
struct PreviewRow {
    std::wstring newName;
    ConflictKind conflict = ConflictKind::None;
    NameCheck check;           // NameRefused: what is wrong with the name
    int32_t sameAs = -1;       // DuplicateInBatch: the entry that has the name first
    FactKind missing = FactKind::None;  // of NoValue: the fact the file lacks
    bool conflicted() const { return conflict != ConflictKind::None; }
    bool undecided() const { return conflict == ConflictKind::Undecided; }
};

// What a pass made of the find pattern, when it is a regular expression.
enum class PatternState : int32_t {
    NotUsed,  // no regular expression in the rules
    Matched,  // it matched at least one name
    NoMatch,  // it matched none of the names it was tried on
    Invalid,  // it does not compile; `reason` says why
    GaveUp,   // it ran out of steps on at least one name
};
struct PatternReport {
    PatternState state = PatternState::NotUsed;
    std::wstring reason;    // for Invalid: what is wrong, in words
    int32_t gaveUpOn = 0;   // names it ran out of steps on
};

// Steps of regular-expression matching a whole pass may take, on top of the
// budget of each name: about two seconds of one core. Ordinary patterns take
// a few hundred steps a name, so only a pattern that runs away on name
// after name ever meets it.
inline constexpr int64_t PassRegexSteps = 500000000;

// How a pass over the list may be cut short. A pass that stops leaves the
// names it did not reach Undecided.
struct PassControl {
    const std::atomic<bool>* stop = nullptr;  // set from elsewhere: stop at the next name
    // Counted up by one for each entry the pass takes up, for whoever shows
    // how far a long pass (one that reads the files) has come.
    std::atomic<int64_t>* reached = nullptr;
    // Set from elsewhere: name no more entries (those not reached are left
    // Undecided), but mark the conflicts of those named, so the pass still
    // gives rows a run can take.
    const std::atomic<bool>* stopNaming = nullptr;
    int64_t regexSteps = PassRegexSteps;
    // The place each entry takes in the order the list is numbered in ('#'),
    // in list order: the order the view shows. Null, or not one per entry:
    // the entries' own order (FileEntry::index).
    const std::vector<int32_t>* numbering = nullptr;
};

// One preview pass: the rows, in list order, and what it made of the pattern.
struct PreviewPass {
    std::vector<PreviewRow> rows;
    PatternReport pattern;
    // The pass ended early (stopped or out of budget): some rows are Undecided.
    bool cutShort = false;
};

enum class PlanStatus : int32_t {
    Pending,
    Done,
    Failed,
    Skipped,
    Unchanged,
};

// Why an item will not move, or why its move failed. The text a person
// reads is formed from it (planItemText, engine/report.h).
enum class PlanReason : int32_t {
    None,
    RulesFailed,          // the rules gave no name
    NameUndecided,        // the name could not be worked out in time
    NoValue,              // the file has no value for a token; `missing` says which
    InvalidTargetName,    // the new name is no valid file name
    SkippedConflict,      // the name is taken and the policy skips
    AutoNumberExhausted,  // the name is taken and no " (n)" is free
    FirstMoveFailed,      // source → temporary name; `moveError` says why
    SecondMoveFailed,     // temporary name → target; `moveError` says why
};

struct PlanItem {
    std::wstring source;
    std::wstring target;
    std::wstring tempPath;
    PlanStatus status = PlanStatus::Pending;
    PlanReason reason = PlanReason::None;
    MoveError moveError = MoveError::Ok;  // why the failed move failed
    NameCheck nameCheck;                  // InvalidTargetName, RulesFailed: what is wrong with the name
    FactKind missing = FactKind::None;    // of NoValue: the fact the file lacks
    bool rolledBack = false;  // a failed second move went back to the source
    int32_t entryIndex = 0;
    // The count of temporary names the plan gave this item's name (0: none).
    uint32_t tempNumber = 0;
    // Set by the executor: the file may have been left under its temporary
    // name (both later moves failed, or a first move reported failing after
    // all happened). A first move that never happened leaves it false: such
    // an item is settled whatever its temporary name holds.
    bool mayBeUnderTemporaryName = false;
};

struct RunCounters {
    int32_t renamed = 0;
    int32_t skipped = 0;
    int32_t failed = 0;
    int32_t unchanged = 0;
};

// Stem and extension at the last dot, unless that dot is the first character.
// The extension keeps its dot.
std::pair<std::wstring, std::wstring> splitExtension(const std::wstring& name);

// Every temporary name of ours starts so; recovery renames only such files.
// ("zv" is the program's own mark; see engine/text.h.)
inline constexpr const wchar_t* TemporaryNamePrefix = L".~zv_tmp_";

// The temporary names of moves that go in two steps: ".~zv_tmp_<process
// id>_<n>" in the file's own folder, n counting the names this owner has
// taken. The window's engine owns one for the life of the process, so its
// names never repeat within a process; a name that is taken on the disk all
// the same (left by an earlier process of the same id) only fails the move,
// which never replaces a file.
class TemporaryNames {
public:
    explicit TemporaryNames(FileSystem& fileSystem) : fs(&fileSystem) {}

    // The path the `ahead`-th name from now (1: the next) gives beside
    // `path`. Changes nothing.
    std::wstring upcomingBeside(const std::wstring& path, uint32_t ahead) const;
    // The name alone.
    std::wstring upcomingName(uint32_t ahead) const;
    // The count that name would have.
    uint32_t upcomingNumber(uint32_t ahead) const { return used + ahead; }
    // Names up to this count are used: the next name is the one after it.
    void takeUpTo(uint32_t number) {
        if (number > used) used = number;
    }
    // The next name beside `path` that nothing is at, taken (names that are
    // taken on the disk are passed over).
    std::wstring takeFreeBeside(const std::wstring& path);

private:
    FileSystem* fs;
    uint32_t used = 0;  // raised once per name, never reset
};

// The names, conflicts and plans of a list. The list's owner hands in the
// rules and the entries for each pass; the engine keeps only the temporary
// names its plans have handed out, for the life of the process.
class RenameEngine {
public:
    explicit RenameEngine(FileSystem& fileSystem) : fs(&fileSystem), temps(fileSystem) {}

    // Where the template's tokens get the files' facts (null, the default:
    // no file gives any, so every token lacks its value). The cache outlives
    // the engine's passes.
    void useFacts(FactsCache* cache) { facts = cache; }

    // The new name and conflict mark of every entry, in list order.
    std::vector<PreviewRow> preview(const RuleSettings& rules, const std::vector<FileEntry>& entries) const;
    // The same, under `control`, asking the disk through `folders` (kept by
    // the caller from pass to pass while the disk is known not to have
    // changed; null: a new index for this pass).
    PreviewPass preview(const RuleSettings& rules, const std::vector<FileEntry>& entries, FolderIndex* folders,
                        const PassControl& control) const;

    // The plan of a run about to start: one item per entry, in list order,
    // each Pending item with its temporary path (the names after the last
    // one handed out, in plan order, passing over names its folder already
    // holds). Those names are the plan's from now on, run or not.
    std::vector<PlanItem> buildPlan(const RuleSettings& rules, const std::vector<FileEntry>& entries);
    // The same with the new names a current preview of these rules and
    // entries gave (not worked out again): an Undecided row is skipped.
    std::vector<PlanItem> buildPlan(const RuleSettings& rules, const std::vector<FileEntry>& entries,
                                    const std::vector<PreviewRow>& named);

    TemporaryNames& temporaryNames() { return temps; }

private:
    std::vector<PlanItem> makePlan(const RuleSettings& rules, const std::vector<FileEntry>& entries,
                                   const std::vector<PreviewRow>* named);

    FileSystem* fs;
    TemporaryNames temps;
    FactsCache* facts = nullptr;
};

}  // namespace zv
