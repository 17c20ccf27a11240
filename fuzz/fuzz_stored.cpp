// The readers of the files kept between runs (rule sets, settings, one
// exported set, the undo history): any bytes, since a person may edit or
// damage them, or copy in another program's file. Nothing may throw or
// crash, and whatever a reader accepts is written and read back unchanged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/stored.h"
#include "fuzz_input.h"

using namespace zv;

namespace {

bool accepted(StoredStatus s) { return s == StoredStatus::Ok || s == StoredStatus::Partly; }

void checkRuleSets(std::string_view bytes) {
    std::vector<NamedRules> sets;
    if (!accepted(ruleSetsFromJson(bytes, sets))) {
        if (!sets.empty()) fuzz::fail("a refused file gives no sets");
        return;
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        if (sets[i].name.empty()) fuzz::fail("a set always has a name");
        for (size_t j = 0; j < i; ++j)
            if (sets[i].name == sets[j].name) fuzz::fail("two sets of one name");
    }
    std::vector<NamedRules> again;
    if (ruleSetsFromJson(ruleSetsToJson(sets), again) != StoredStatus::Ok || again != sets)
        fuzz::fail("the sets read, written and read again differ");
}

void checkSettings(std::string_view bytes) {
    StoredSettings s;
    if (!accepted(settingsFromJson(bytes, s))) return;
    StoredSettings again;
    if (settingsFromJson(settingsToJson(s), again) != StoredStatus::Ok || again.restoreLastRules != s.restoreLastRules ||
        again.hasLastRules != s.hasLastRules || (s.hasLastRules && again.lastRules != s.lastRules))
        fuzz::fail("the settings read, written and read again differ");
}

void checkExport(std::string_view bytes) {
    NamedRules set;
    if (exportedRulesFromJson(bytes, set) != StoredStatus::Ok) return;
    NamedRules again;
    if (exportedRulesFromJson(exportedRulesToJson(set), again) != StoredStatus::Ok || !(again == set))
        fuzz::fail("the exported set read, written and read again differs");
}

void checkUndo(std::string_view bytes) {
    std::vector<UndoBatch> batches;
    if (!accepted(undoHistoryFromJson(bytes, batches))) return;
    std::vector<UndoBatch> again;
    if (undoHistoryFromJson(undoHistoryToJson(batches), again) != StoredStatus::Ok || again.size() != batches.size())
        fuzz::fail("the undo history read, written and read again differs");
    for (size_t b = 0; b < batches.size(); ++b) {
        if (batches[b].empty()) fuzz::fail("an empty batch is kept");
        if (again[b].size() != batches[b].size()) fuzz::fail("a batch lost pairs");
        for (size_t i = 0; i < batches[b].size() && i < again[b].size(); ++i)
            if (again[b][i].currentPath != batches[b][i].currentPath ||
                again[b][i].formerPath != batches[b][i].formerPath || !(again[b][i].stamp == batches[b][i].stamp))
                fuzz::fail("a pair changed on the way");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRuleSets(bytes);
    checkSettings(bytes);
    checkExport(bytes);
    checkUndo(bytes);
    // The same bytes as the body of each format, so the fuzzer reaches past
    // the envelope without having to find it first.
    for (const char* format : {"tolvane-rule-sets", "tolvane-settings", "tolvane-rule-set", "tolvane-undo-history"}) {
        const std::string wrapped = std::string("{\"format\":\"") + format + "\",\"version\":1," + std::string(bytes) + "}";
        checkRuleSets(wrapped);
        checkSettings(wrapped);
        checkExport(wrapped);
        checkUndo(wrapped);
    }
    return 0;
}
