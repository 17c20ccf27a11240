// The files kept between runs, on the disk: read once at the start (what is
// damaged is set aside and named, what can be read is kept), written whole
// through a new file that replaces the old one in one step. The rule sets
// are changed one step at a time under a lock, on what the file holds at
// that moment, so two windows never lose each other's sets.
#pragma once

#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/stored.h"
#include "engine/undo.h"

namespace zv {

// The files by their names in their folders.
inline constexpr const wchar_t* RuleSetsFileName = L"rule-sets.json";
inline constexpr const wchar_t* SettingsFileName = L"settings.json";
inline constexpr const wchar_t* UndoHistoryFileName = L"undo-history.json";

enum class StoreFile : int32_t { RuleSets, Settings, UndoHistory };

// Something a person should hear of once: a file that could not be read
// (and where its copy went), or a folder the program cannot write in.
struct StoreProblem {
    StoreFile file = StoreFile::RuleSets;
    std::wstring path;
    StoredStatus status = StoredStatus::Ok;
    std::wstring keptAs;        // the damaged file's copy; empty when none was made
    bool cannotWrite = false;   // a write failed (the folder is not writable, or no folder)
};

// The bytes of a file of ours: Missing when nothing is there, NotAFile for
// a folder or anything but a regular file, Unreadable when it cannot be read.
StoredStatus readStoredBytes(FileSystem& fs, const std::wstring& path, std::string& bytes);

// Moves a damaged file aside under "<name>.damaged" (then "-2", "-3", …),
// never over another file. Empty when it could not be moved.
std::wstring setAside(FileSystem& fs, const std::wstring& path);

class Store {
public:
    // Either folder may be empty: its files are then neither read nor kept.
    Store(FileSystem& fileSystem, std::wstring configFolder, std::wstring stateFolder);

    // Reads every file; problems wait in problems() until taken.
    void load();

    const std::vector<NamedRules>& ruleSets() const { return sets; }
    const StoredSettings& settings() const { return kept; }
    const std::vector<UndoBatch>& undoHistory() const { return undoRead; }

    // Each reads the file again under its lock, makes its one change, and
    // writes it back; the sets seen here are then what the file holds. False
    // when the file could not be written (a problem is added the first time).
    bool saveRuleSet(const NamedRules& set);  // replaces a set of the same name
    bool renameRuleSet(const std::wstring& from, const std::wstring& to);
    bool deleteRuleSet(const std::wstring& name);
    // The sets as the file now holds them (another window may have changed it).
    void rereadRuleSets();

    bool saveSettings(const StoredSettings& settings);
    bool saveUndoHistory(const std::vector<UndoBatch>& batches);

    // What went wrong since the last call; each file's write failure once.
    std::vector<StoreProblem> takeProblems();

    std::wstring pathOf(StoreFile file) const;

private:
    // Reads one file into its record through `parse`, setting a damaged
    // one aside; a write failure is then not told again.
    template <typename Parse>
    void readOne(StoreFile file, Parse parse);
    bool write(StoreFile file, const std::string& bytes);
    template <typename Change>
    bool changeRuleSets(Change change);

    FileSystem& fs;
    std::wstring config, state;
    std::vector<NamedRules> sets;
    StoredSettings kept;
    std::vector<UndoBatch> undoRead;
    std::vector<StoreProblem> problems;
    bool writeToldFor[3] = {false, false, false};
};

}  // namespace zv
