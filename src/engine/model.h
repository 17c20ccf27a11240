// The rename engine's data model: rules, file entries, plan items, counters
// and every status text the engine writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zv {

class FileSystem;
class RegexCache;

// Case policies, in the order of the case combo box.
enum CasePolicy : int32_t {
    KeepCase = 0,
    LowerStem = 1,
    LowerExtension = 2,
    LowerBoth = 3,
    UpperStem = 4,
    UpperExtension = 5,
    UpperBoth = 6,
};
inline constexpr int32_t CasePolicyCount = 7;

enum ConflictPolicy : int32_t {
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
    int32_t casePolicy = KeepCase;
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
    int32_t conflictPolicy = AutoNumber;

    void copyRulesFrom(const RuleSettings& other);
};

enum EntryStatus : int32_t {
    None = 0,
    Renamed = 1,
    Conflict = 4,
};

struct FileEntry {
    std::wstring path;
    std::wstring name;
    std::wstring newName;
    std::wstring renamedName;
    int32_t status = None;
    int32_t index = 0;
    std::wstring message;
};

enum PlanStatus : int32_t {
    Pending = 0,
    Done = 1,
    Failed = 2,
    Skipped = 3,
    Unchanged = 4,
};

struct PlanItem {
    std::wstring source;
    std::wstring target;
    std::wstring tempPath;
    int32_t status = Pending;
    std::wstring message;
    int32_t entryIndex = 0;
};

struct RunCounters {
    int32_t renamed = 0;
    int32_t skipped = 0;
    int32_t failed = 0;
    int32_t unchanged = 0;
};

// Texts the engine writes into entries and plan items, verbatim.
namespace text {
inline constexpr const wchar_t* DuplicateInBatch = L"与本批次其他文件目标重复";
inline constexpr const wchar_t* ExistsInFolder = L"目标目录中已存在同名文件";
inline constexpr const wchar_t* RulesFailed = L"规则计算失败";
inline constexpr const wchar_t* InvalidTargetName = L"目标文件名包含非法字符";
inline constexpr const wchar_t* SkippedConflict = L"命名冲突，已跳过";
inline constexpr const wchar_t* AutoNumberExhausted = L"自动编号已达上限，无法解决命名冲突";
inline constexpr const wchar_t* FirstMoveFailed = L"第一步失败：";
inline constexpr const wchar_t* SecondMoveFailed = L"第二步失败：";
inline constexpr const wchar_t* RolledBack = L"；已回滚";
inline constexpr const wchar_t* EmptyList = L"文件列表为空";
inline constexpr const wchar_t* UndoFailed = L"撤销失败：";

// The case combo box, by policy value.
inline constexpr const wchar_t* CasePolicyNames[CasePolicyCount] = {
    L"不改变", L"文件名小写", L"扩展名小写", L"文件名和扩展名小写",
    L"文件名大写", L"扩展名大写", L"文件名和扩展名大写",
};
}  // namespace text

// Stem and extension at the last dot, unless that dot is the first character.
// The extension keeps its dot.
std::pair<std::wstring, std::wstring> splitExtension(const std::wstring& name);

class RenameEngine {
public:
    explicit RenameEngine(FileSystem& fileSystem) : fs(&fileSystem) {}

    RuleSettings rules;
    std::vector<FileEntry>* files = nullptr;
    RunCounters counters;

    // Applies every rule to one entry; false (out untouched) only for a
    // template holding a character no file name may hold.
    bool computeName(const FileEntry& entry, std::wstring& out) const;
    // The same, with a regular expression compiled once for a whole pass.
    bool computeName(const FileEntry& entry, std::wstring& out, RegexCache* cache) const;

    // Fills newName, status and message of every entry.
    void preview();
    // Sets newName of every entry (empty where naming fails). Naming one entry
    // reads only that entry and the rules, so a long list is named in one
    // piece per core.
    void nameEntries(std::vector<FileEntry>& entries) const;

    // One item per entry, in list order. False only when files is null.
    bool buildPlan(std::vector<PlanItem>& plan, std::wstring& reason);

    // Executes one item in place (two moves through a temporary name) and
    // returns its final PlanStatus.
    int32_t executeItem(PlanItem& item);

    // The temporary path each Pending item of `plan` will get when the items
    // are executed in plan order from now on, one entry per item (empty for
    // the others). Changes nothing: the executor still makes each name when it
    // gets to the item.
    std::vector<std::wstring> upcomingTempPaths(const std::vector<PlanItem>& plan) const;

    FileSystem& fileSystem() const { return *fs; }

private:
    FileSystem* fs;
};

// A temporary name of the executor's kind beside `path` (in its folder),
// taken from the same count, for a move that must go in two steps.
std::wstring temporaryPathBeside(FileSystem& fs, const std::wstring& path);

}  // namespace zv
