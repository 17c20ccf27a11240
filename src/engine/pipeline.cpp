#include "engine/model.h"
#include "engine/naming.h"

namespace zv {

bool RenameEngine::computeName(const FileEntry& entry, std::wstring& out) const {
    const RuleSettings& r = rules;
    const std::wstring cased = applyCasePolicy(entry.name, r.casePolicy);
    auto [stem, extension] = splitExtension(cased);
    std::wstring working = r.includeExtension ? cased : std::move(stem);

    if (!r.nameTemplate.empty()) {
        std::wstring expanded;
        if (!applyTemplate(r, working, entry.index, expanded)) return false;
        working = std::move(expanded);
    }
    if (!r.findText.empty() || !r.replaceText.empty())
        working = replaceInName(working, r.findText, r.replaceText, r.ignoreCase, r.firstOnly, r.useRegex);
    if (!r.prefix.empty()) working.insert(0, r.prefix);
    if (!r.suffix.empty()) working += r.suffix;
    if (r.insertEnabled && !r.insertText.empty()) working = insertAt(working, r.insertPosition, r.insertText);
    if (!r.deleteText.empty()) working = replaceInName(working, r.deleteText, std::wstring(), false, false, false);
    if (r.rangeEnabled && r.rangeCount > 0 && r.rangeStart >= 1)
        working = deleteRange(working, r.rangeStart, r.rangeCount);
    if (!r.includeExtension) working += extension;

    out = std::move(working);
    return true;
}

}  // namespace zv
