#include "engine/store.h"

#include <chrono>
#include <thread>

namespace zv {

namespace {

constexpr const wchar_t* LockSuffix = L".lock";
constexpr const wchar_t* DamagedSuffix = L".damaged";
// How long a change waits for another window that holds the lock (its
// write takes milliseconds).
constexpr int LockTries = 100;
constexpr std::chrono::milliseconds LockPause{20};

const wchar_t* fileName(StoreFile file) {
    switch (file) {
        case StoreFile::RuleSets: return RuleSetsFileName;
        case StoreFile::Settings: return SettingsFileName;
        case StoreFile::UndoHistory: return UndoHistoryFileName;
    }
    return RuleSetsFileName;
}

// Held for one read-change-write of a file; released however it ends.
class FileLock {
public:
    FileLock(FileSystem& fileSystem, const std::wstring& path) : fs(fileSystem) {
        for (int i = 0; i < LockTries && handle == 0; ++i) {
            handle = fs.acquireLock(path + LockSuffix, false);
            if (handle == 0) std::this_thread::sleep_for(LockPause);
        }
    }
    ~FileLock() { fs.releaseLock(handle); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    FileSystem& fs;
    uint64_t handle = 0;
};

}  // namespace

StoredStatus readStoredBytes(FileSystem& fs, const std::wstring& path, std::string& bytes) {
    bytes.clear();
    switch (fs.status(path)) {
        case PathKind::Missing: return StoredStatus::Missing;
        case PathKind::File: break;
        case PathKind::Folder:
        case PathKind::Other: return StoredStatus::NotAFile;
        case PathKind::Unknown: return StoredStatus::Unreadable;
    }
    // A link at the name is refused by the read itself.
    return fs.readWholeFile(path, bytes) ? StoredStatus::Ok : StoredStatus::Unreadable;
}

std::wstring setAside(FileSystem& fs, const std::wstring& path) {
    for (int n = 1; n <= 100; ++n) {
        const std::wstring aside = path + DamagedSuffix + (n == 1 ? L"" : L"-" + std::to_wstring(n));
        const MoveError e = fs.move(path, aside, false);
        if (e == MoveError::Ok) return aside;
        if (e != MoveError::TargetExists) return {};
    }
    return {};
}

Store::Store(FileSystem& fileSystem, std::wstring configFolder, std::wstring stateFolder)
    : fs(fileSystem), config(std::move(configFolder)), state(std::move(stateFolder)) {}

std::wstring Store::pathOf(StoreFile file) const {
    const std::wstring& folder = file == StoreFile::UndoHistory ? state : config;
    return folder.empty() ? std::wstring() : joinPath(folder, fileName(file), fs.pathStyle());
}

template <typename Parse>
void Store::readOne(StoreFile file, Parse parse) {
    const std::wstring path = pathOf(file);
    if (path.empty()) return;
    std::string bytes;
    StoredStatus status = readStoredBytes(fs, path, bytes);
    if (status == StoredStatus::Missing) return;
    if (status == StoredStatus::Ok) status = parse(bytes);
    if (status == StoredStatus::Ok) return;
    StoreProblem problem{file, path, status, {}, false};
    // What cannot be trusted is kept as it was, under another name; the next
    // write then starts the file anew from what could be read. Anything that
    // is not a file of ours stays where it is.
    if (status != StoredStatus::NotAFile && fs.status(path) == PathKind::File) problem.keptAs = setAside(fs, path);
    if (status == StoredStatus::NotAFile) writeToldFor[int(file)] = true;  // its writes fail: said now
    problems.push_back(std::move(problem));
}

void Store::load() {
    readOne(StoreFile::RuleSets, [&](const std::string& b) { return ruleSetsFromJson(b, sets); });
    readOne(StoreFile::Settings, [&](const std::string& b) { return settingsFromJson(b, kept); });
    readOne(StoreFile::UndoHistory, [&](const std::string& b) { return undoHistoryFromJson(b, undoRead); });
    // A folder for the settings that takes no file is said at once, not at
    // the first save (which may be when the window closes).
    if (!config.empty()) {
        const std::wstring probe = joinPath(config, L".write-check", fs.pathStyle());
        const char mark = '\n';
        if (fs.writeWholeFile(probe, &mark, 1)) {
            fs.removeFile(probe);
        } else if (!writeToldFor[int(StoreFile::RuleSets)] && !writeToldFor[int(StoreFile::Settings)]) {
            writeToldFor[int(StoreFile::RuleSets)] = writeToldFor[int(StoreFile::Settings)] = true;
            problems.push_back({StoreFile::Settings, config, StoredStatus::Ok, {}, true});
        }
    } else {
        writeToldFor[int(StoreFile::RuleSets)] = writeToldFor[int(StoreFile::Settings)] = true;
        problems.push_back({StoreFile::Settings, {}, StoredStatus::Ok, {}, true});
    }
}

bool Store::write(StoreFile file, const std::string& bytes) {
    const std::wstring path = pathOf(file);
    const bool ok = !path.empty() && !bytes.empty() && fs.writeWholeFile(path, bytes.data(), bytes.size());
    if (!ok && !writeToldFor[int(file)]) {
        writeToldFor[int(file)] = true;
        problems.push_back({file, path, StoredStatus::Ok, {}, true});
    }
    return ok;
}

void Store::rereadRuleSets() {
    const std::wstring path = pathOf(StoreFile::RuleSets);
    if (path.empty()) return;
    std::string bytes;
    std::vector<NamedRules> read;
    // What cannot be read now keeps what this window has: it was good at the start.
    if (readStoredBytes(fs, path, bytes) == StoredStatus::Ok && ruleSetsFromJson(bytes, read) != StoredStatus::Unreadable)
        sets = std::move(read);
    else if (fs.status(path) == PathKind::Missing)
        sets.clear();
}

template <typename Change>
bool Store::changeRuleSets(Change change) {
    if (pathOf(StoreFile::RuleSets).empty()) {
        change(sets);
        return false;
    }
    FileLock lock(fs, pathOf(StoreFile::RuleSets));
    rereadRuleSets();
    change(sets);
    return write(StoreFile::RuleSets, ruleSetsToJson(sets));
}

bool Store::saveRuleSet(const NamedRules& set) {
    return changeRuleSets([&](std::vector<NamedRules>& all) {
        for (NamedRules& s : all)
            if (s.name == set.name) {
                s.rules = set.rules;
                return;
            }
        all.push_back(set);
    });
}

bool Store::renameRuleSet(const std::wstring& from, const std::wstring& to) {
    return changeRuleSets([&](std::vector<NamedRules>& all) {
        // The new name takes the place of a set already called so.
        NamedRules* moved = nullptr;
        for (NamedRules& s : all)
            if (s.name == from) moved = &s;
        if (!moved || from == to) return;
        const RuleSettings rules = moved->rules;
        std::erase_if(all, [&](const NamedRules& s) { return s.name == to; });
        for (NamedRules& s : all)
            if (s.name == from) s = NamedRules{to, rules};
    });
}

bool Store::deleteRuleSet(const std::wstring& name) {
    return changeRuleSets([&](std::vector<NamedRules>& all) {
        std::erase_if(all, [&](const NamedRules& s) { return s.name == name; });
    });
}

bool Store::saveSettings(const StoredSettings& settings) {
    kept = settings;
    return write(StoreFile::Settings, settingsToJson(settings));
}

bool Store::saveUndoHistory(const std::vector<UndoBatch>& batches) {
    if (pathOf(StoreFile::UndoHistory).empty()) return false;
    return write(StoreFile::UndoHistory, undoHistoryToJson(batches));
}

std::vector<StoreProblem> Store::takeProblems() {
    std::vector<StoreProblem> out = std::move(problems);
    problems.clear();
    return out;
}

}  // namespace zv
