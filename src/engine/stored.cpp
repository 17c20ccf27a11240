#include "engine/stored.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/text.h"

namespace zv {

namespace {

using Json = nlohmann::json;

constexpr const char* RuleSetsFormat = "tolvane-rule-sets";
constexpr const char* SettingsFormat = "tolvane-settings";
constexpr const char* ExportFormat = "tolvane-rule-set";
constexpr const char* UndoFormat = "tolvane-undo-history";

// ---- text -------------------------------------------------------------------
// Text is kept as a JSON string where it is well-formed UTF-16; a name with
// lone surrogates (a Linux name's undecodable bytes) goes as its list of
// units, so that not one byte is lost and the file stays valid UTF-8.

bool wellFormed(std::wstring_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t u = uint32_t(s[i]) & 0xFFFFu;
        if (uint32_t(s[i]) > 0xFFFFu) return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= s.size()) return false;
            const uint32_t next = uint32_t(s[i + 1]);
            if (next < 0xDC00 || next > 0xDFFF) return false;
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

Json textJson(const std::wstring& s) {
    if (wellFormed(s)) return wideToUtf8(s);
    Json units = Json::array();
    for (const wchar_t c : s) units.push_back(uint32_t(c) & 0xFFFFu);
    return units;
}

bool readText(const Json& j, std::wstring& out) {
    if (j.is_string()) {
        out = utf8ToWide(j.get_ref<const std::string&>());
        return true;
    }
    if (!j.is_array()) return false;
    std::wstring units;
    for (const Json& u : j) {
        if (!u.is_number_unsigned() || u.get<uint64_t>() > 0xFFFFu) return false;
        units.push_back(wchar_t(u.get<uint64_t>()));
    }
    out = std::move(units);
    return true;
}

// ---- fields -----------------------------------------------------------------

void readField(const Json& object, const char* key, std::wstring& value) {
    const auto it = object.find(key);
    if (it != object.end()) readText(*it, value);
}
void readField(const Json& object, const char* key, bool& value) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_boolean()) value = it->get<bool>();
}
void readField(const Json& object, const char* key, int32_t& value) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return;
    const int64_t v = it->get<int64_t>();
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) return;
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) value = int32_t(v);
}

constexpr const char* CaseNames[] = {"keep", "lower-name", "lower-extension", "lower-both", "upper-name",
                                     "upper-extension", "upper-both", "title-name", "sentence-name"};

Json rulesJson(const RuleSettings& r) {
    Json j = Json::object();
    j["template"] = textJson(r.nameTemplate);
    j["start"] = r.startNumber;
    j["step"] = r.step;
    j["digits"] = r.digits;
    j["pad"] = r.padDigits;
    j["letters"] = r.letterCodes;
    j["lowerLetters"] = r.lowerLetters;
    j["includeExtension"] = r.includeExtension;
    const auto c = size_t(r.casePolicy);
    j["case"] = c < std::size(CaseNames) ? CaseNames[c] : CaseNames[0];
    j["find"] = textJson(r.findText);
    j["replace"] = textJson(r.replaceText);
    j["ignoreCase"] = r.ignoreCase;
    j["firstOnly"] = r.firstOnly;
    j["regex"] = r.useRegex;
    j["prefix"] = textJson(r.prefix);
    j["suffix"] = textJson(r.suffix);
    j["insert"] = r.insertEnabled;
    j["insertPosition"] = r.insertPosition;
    j["insertText"] = textJson(r.insertText);
    j["delete"] = textJson(r.deleteText);
    j["range"] = r.rangeEnabled;
    j["rangeStart"] = r.rangeStart;
    j["rangeCount"] = r.rangeCount;
    j["conflict"] = r.conflictPolicy == ConflictPolicy::Skip ? "skip" : "number";
    return j;
}

// False when the value is no object at all; a field that is missing or of
// another type keeps the default (a file of a later version may add fields).
bool readRules(const Json& j, RuleSettings& r) {
    if (!j.is_object()) return false;
    r = RuleSettings{};
    readField(j, "template", r.nameTemplate);
    readField(j, "start", r.startNumber);
    readField(j, "step", r.step);
    readField(j, "digits", r.digits);
    readField(j, "pad", r.padDigits);
    readField(j, "letters", r.letterCodes);
    readField(j, "lowerLetters", r.lowerLetters);
    readField(j, "includeExtension", r.includeExtension);
    if (const auto it = j.find("case"); it != j.end() && it->is_string())
        for (size_t c = 0; c < std::size(CaseNames); ++c)
            if (it->get_ref<const std::string&>() == CaseNames[c]) r.casePolicy = CasePolicy(c);
    readField(j, "find", r.findText);
    readField(j, "replace", r.replaceText);
    readField(j, "ignoreCase", r.ignoreCase);
    readField(j, "firstOnly", r.firstOnly);
    readField(j, "regex", r.useRegex);
    readField(j, "prefix", r.prefix);
    readField(j, "suffix", r.suffix);
    readField(j, "insert", r.insertEnabled);
    readField(j, "insertPosition", r.insertPosition);
    readField(j, "insertText", r.insertText);
    readField(j, "delete", r.deleteText);
    readField(j, "range", r.rangeEnabled);
    readField(j, "rangeStart", r.rangeStart);
    readField(j, "rangeCount", r.rangeCount);
    if (const auto it = j.find("conflict"); it != j.end() && it->is_string())
        r.conflictPolicy = it->get_ref<const std::string&>() == "skip" ? ConflictPolicy::Skip : ConflictPolicy::AutoNumber;
    return true;
}

// ---- the envelope -------------------------------------------------------------

Json envelope(const char* format) {
    Json j = Json::object();
    j["format"] = format;
    j["version"] = StoredVersion;
    return j;
}

// Dumped with two-space indents: a person may read and mend these files.
std::string dump(const Json& j) {
    try {
        return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    } catch (...) {
        return {};
    }
}

// The parsed document when it is an object of the format and version.
StoredStatus open(std::string_view bytes, const char* format, Json& doc) {
    doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) return StoredStatus::Unreadable;
    if (!doc.is_object()) return StoredStatus::Foreign;
    const auto f = doc.find("format");
    if (f == doc.end() || !f->is_string() || f->get_ref<const std::string&>() != format) return StoredStatus::Foreign;
    const auto v = doc.find("version");
    if (v == doc.end() || !v->is_number_integer() || v->get<int64_t>() != StoredVersion) return StoredStatus::WrongVersion;
    return StoredStatus::Ok;
}

// Every reader runs under this: nothing the library throws leaves the module.
template <typename Read>
StoredStatus guarded(Read read) {
    try {
        return read();
    } catch (...) {
        return StoredStatus::Unreadable;
    }
}

bool readStamp(const Json& j, FileMark& stamp) {
    stamp = FileMark{};
    const auto v = j.find("volume"), f = j.find("file"), s = j.find("size");
    if (v == j.end() || f == j.end() || s == j.end()) return true;  // no stamp: not damage
    if (!v->is_number_unsigned() || !f->is_number_unsigned() || !s->is_number_unsigned()) return false;
    if (s->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    stamp = {v->get<uint64_t>(), f->get<uint64_t>(), int64_t(s->get<uint64_t>())};
    return true;
}

}  // namespace

std::string rulesToJson(const RuleSettings& rules) { return dump(rulesJson(rules)); }

std::string ruleSetsToJson(const std::vector<NamedRules>& sets) {
    Json doc = envelope(RuleSetsFormat);
    Json list = Json::array();
    for (const NamedRules& set : sets) list.push_back(Json{{"name", textJson(set.name)}, {"rules", rulesJson(set.rules)}});
    doc["sets"] = std::move(list);
    return dump(doc);
}

StoredStatus ruleSetsFromJson(std::string_view bytes, std::vector<NamedRules>& sets) {
    sets.clear();
    return guarded([&] {
        Json doc;
        if (const StoredStatus s = open(bytes, RuleSetsFormat, doc); s != StoredStatus::Ok) return s;
        const auto list = doc.find("sets");
        if (list == doc.end() || !list->is_array()) return StoredStatus::Partly;
        bool damaged = false;
        for (const Json& item : *list) {
            NamedRules set;
            const bool ok = item.is_object() && item.contains("name") && readText(item["name"], set.name) &&
                            !set.name.empty() && item.contains("rules") && readRules(item["rules"], set.rules);
            bool taken = false;
            for (const NamedRules& other : sets) taken = taken || other.name == set.name;
            if (ok && !taken) sets.push_back(std::move(set));
            else damaged = true;
        }
        return damaged ? StoredStatus::Partly : StoredStatus::Ok;
    });
}

std::string settingsToJson(const StoredSettings& settings) {
    Json doc = envelope(SettingsFormat);
    doc["restoreLastRules"] = settings.restoreLastRules;
    if (settings.hasLastRules) doc["lastRules"] = rulesJson(settings.lastRules);
    return dump(doc);
}

StoredStatus settingsFromJson(std::string_view bytes, StoredSettings& settings) {
    settings = StoredSettings{};
    return guarded([&] {
        Json doc;
        if (const StoredStatus s = open(bytes, SettingsFormat, doc); s != StoredStatus::Ok) return s;
        bool damaged = false;
        if (const auto it = doc.find("restoreLastRules"); it != doc.end()) {
            if (it->is_boolean()) settings.restoreLastRules = it->get<bool>();
            else damaged = true;
        }
        if (const auto it = doc.find("lastRules"); it != doc.end()) {
            settings.hasLastRules = readRules(*it, settings.lastRules);
            damaged = damaged || !settings.hasLastRules;
        }
        return damaged ? StoredStatus::Partly : StoredStatus::Ok;
    });
}

std::string exportedRulesToJson(const NamedRules& set) {
    Json doc = envelope(ExportFormat);
    doc["name"] = textJson(set.name);
    doc["rules"] = rulesJson(set.rules);
    return dump(doc);
}

StoredStatus exportedRulesFromJson(std::string_view bytes, NamedRules& set) {
    set = NamedRules{};
    return guarded([&] {
        Json doc;
        if (const StoredStatus s = open(bytes, ExportFormat, doc); s != StoredStatus::Ok) return s;
        const auto rules = doc.find("rules");
        if (rules == doc.end() || !readRules(*rules, set.rules)) return StoredStatus::Unreadable;
        if (const auto name = doc.find("name"); name != doc.end()) readText(*name, set.name);
        return StoredStatus::Ok;
    });
}

std::string undoHistoryToJson(const std::vector<UndoBatch>& batches) {
    Json doc = envelope(UndoFormat);
    Json runs = Json::array();
    for (const UndoBatch& batch : batches) {
        Json files = Json::array();
        for (const UndoPair& pair : batch) {
            Json f = Json{{"now", textJson(pair.currentPath)}, {"was", textJson(pair.formerPath)}};
            if (pair.stamp.known()) {
                f["volume"] = pair.stamp.volume;
                f["file"] = pair.stamp.file;
                f["size"] = uint64_t(pair.stamp.size);
            }
            files.push_back(std::move(f));
        }
        runs.push_back(Json{{"files", std::move(files)}});
    }
    doc["runs"] = std::move(runs);
    return dump(doc);
}

StoredStatus undoHistoryFromJson(std::string_view bytes, std::vector<UndoBatch>& batches) {
    batches.clear();
    return guarded([&] {
        Json doc;
        if (const StoredStatus s = open(bytes, UndoFormat, doc); s != StoredStatus::Ok) return s;
        const auto runs = doc.find("runs");
        if (runs == doc.end() || !runs->is_array()) return StoredStatus::Partly;
        bool damaged = false;
        for (const Json& run : *runs) {
            const auto files = run.is_object() ? run.find("files") : run.end();
            if (!run.is_object() || files == run.end() || !files->is_array()) {
                damaged = true;
                continue;
            }
            // A pair that cannot be read is left out; the rest of its run
            // can still be undone.
            UndoBatch batch;
            for (const Json& f : *files) {
                UndoPair pair;
                const bool ok = f.is_object() && f.contains("now") && f.contains("was") &&
                                readText(f["now"], pair.currentPath) && readText(f["was"], pair.formerPath) &&
                                !pair.currentPath.empty() && !pair.formerPath.empty() && readStamp(f, pair.stamp);
                if (ok) batch.push_back(std::move(pair));
                else damaged = true;
            }
            if (!batch.empty()) batches.push_back(std::move(batch));
        }
        return damaged ? StoredStatus::Partly : StoredStatus::Ok;
    });
}

}  // namespace zv
