// The files the program keeps between runs, as bytes and back: the rule
// sets, the settings, one rule set exported for others, and the undo
// history. Each is a JSON object naming its format and version, so a file
// copied between machines or versions is recognised, and a file that is not
// ours is never taken for one. Reading never throws: what cannot be read is
// a status, and what can be read of a damaged file is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model.h"
#include "engine/undo.h"

namespace zv {

// The version each file is written in; a reader takes this one only.
inline constexpr int32_t StoredVersion = 1;

// What a reader made of the bytes.
enum class StoredStatus : int32_t {
    Ok,
    Missing,       // no file (the caller says so; the parsers never answer it)
    Unreadable,    // not JSON at all, or cut short
    Foreign,       // JSON, but not a file of this kind
    WrongVersion,  // ours, of a version this program does not read
    Partly,        // ours, but some parts were damaged and left out
    NotAFile,      // a folder or anything else stands where the file goes (the caller says so)
};

struct NamedRules {
    std::wstring name;
    RuleSettings rules;
    bool operator==(const NamedRules&) const = default;
};

struct StoredSettings {
    // The window starts with the rules it had when it closed.
    bool restoreLastRules = true;
    bool hasLastRules = false;
    RuleSettings lastRules;
};

// The rules as fields of one JSON object, and back; a field that is missing
// or of the wrong type keeps its default, a number out of its range too.
// (Internal to the readers below; exposed for their tests.)
std::string rulesToJson(const RuleSettings& rules);

std::string ruleSetsToJson(const std::vector<NamedRules>& sets);
StoredStatus ruleSetsFromJson(std::string_view bytes, std::vector<NamedRules>& sets);

std::string settingsToJson(const StoredSettings& settings);
StoredStatus settingsFromJson(std::string_view bytes, StoredSettings& settings);

// One rule set on its own, for export and import.
std::string exportedRulesToJson(const NamedRules& set);
StoredStatus exportedRulesFromJson(std::string_view bytes, NamedRules& set);

// The undo history, oldest batch first.
std::string undoHistoryToJson(const std::vector<UndoBatch>& batches);
StoredStatus undoHistoryFromJson(std::string_view bytes, std::vector<UndoBatch>& batches);

}  // namespace zv
