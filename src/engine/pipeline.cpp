#include <string_view>

#include "engine/model.h"
#include "engine/naming.h"

namespace zv {

namespace {

// Where splitExtension would cut: the last dot, unless it is the first
// character; the name's length when there is no extension.
size_t extensionStart(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? name.size() : dot;
}

}  // namespace

std::wstring fileNameQuick(const std::wstring& path, const PathStyle& style) {
    if (style.driveRoots || style.separators.size() != 1) return fileNameOf(path, style);
    const size_t last = path.rfind(style.separators[0]);
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

void PathSplitter::split(const std::wstring& path) {
    const bool reusable = nameStart > 0 && path.size() > nameStart && path.compare(0, nameStart, prefix) == 0 &&
                          path.find(style.separators[0], nameStart) == std::wstring::npos;
    if (reusable) {
        currentName = std::wstring_view(path).substr(nameStart);
        return;
    }
    parent = parentPath(path, style);
    nameCopy = fileNameOf(path, style);
    currentName = nameCopy;
    nameStart = 0;
    // Reuse needs one separator character, no drive or server roots, and a
    // name that starts after a separator past the leading ones: then any
    // path with the same prefix and no separator after it has this folder.
    if (style.driveRoots || style.separators.size() != 1 || nameCopy.empty()) return;
    const wchar_t sep = style.separators[0];
    const size_t start = path.size() - nameCopy.size();
    size_t leading = 0;
    while (leading < path.size() && path[leading] == sep) ++leading;
    if (start > leading && path[start - 1] == sep) {
        prefix.assign(path, 0, start);
        nameStart = start;
    }
}

// Runs for every entry on every keystroke, so it copies the name only where a
// rule changes it.
bool computeName(const RuleSettings& r, const FileEntry& entry, std::wstring& out, RegexCache* cache,
                 const FileFacts* facts, FactKind* missing) {
    return computeName(r, entry, entry.index, out, cache, facts, missing);
}

bool computeName(const RuleSettings& r, const FileEntry& entry, int32_t number, std::wstring& out, RegexCache* cache,
                 const FileFacts* facts, FactKind* missing) {
    std::wstring casedCopy;
    const std::wstring* cased = &entry.name;
    if (r.casePolicy != CasePolicy::KeepCase) {
        casedCopy = applyCasePolicy(entry.name, r.casePolicy);
        cased = &casedCopy;
    }
    const size_t cut = r.includeExtension ? cased->size() : extensionStart(*cased);
    const std::wstring_view extension = std::wstring_view(*cased).substr(cut);
    // Room for what the usual rules add, so the name is allocated once.
    std::wstring working;
    working.reserve(cased->size() + r.nameTemplate.size() + r.replaceText.size() + r.prefix.size() +
                    r.suffix.size() + 16);
    working.assign(*cased, 0, cut);

    if (!r.nameTemplate.empty()) {
        std::wstring expanded;
        if (!applyTemplate(r, working, number, expanded, facts, missing)) return false;
        working.assign(expanded);  // keeps the room made above
    }
    // The steps below give new strings; copied back, the name keeps its room.
    if (!r.findText.empty() || !r.replaceText.empty())
        working.assign(replaceInName(working, {r.findText, r.replaceText, r.ignoreCase, r.firstOnly, r.useRegex}, cache));
    if (!r.prefix.empty()) working.insert(0, r.prefix);
    if (!r.suffix.empty()) working += r.suffix;
    if (r.insertEnabled && !r.insertText.empty()) working.assign(insertAt(working, r.insertPosition, r.insertText));
    if (!r.deleteText.empty()) working.assign(replaceInName(working, {r.deleteText, {}}));
    if (r.rangeEnabled && r.rangeCount > 0 && r.rangeStart >= 1)
        working.assign(deleteRange(working, r.rangeStart, r.rangeCount));
    working += extension;

    out = std::move(working);
    return true;
}

}  // namespace zv
