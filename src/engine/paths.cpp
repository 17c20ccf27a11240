#include "engine/fs.h"

namespace zv {

const PathStyle& posixPathStyle() {
    static const PathStyle style{L"/", L'/', false, true, 255, 0};
    return style;
}

const PathStyle& windowsPathStyle() {
    // Paths go to the system without the long-path prefix: 259 units and the
    // terminating zero.
    static const PathStyle style{L"\\/", L'\\', true, false, 255, 259};
    return style;
}

namespace {

bool isSeparator(wchar_t c, const PathStyle& style) {
    return style.separators.find(c) != std::wstring::npos;
}

// Length of the root name: "C:" or "\\server" (two separators and a name).
size_t rootNameLength(const std::wstring& path, const PathStyle& style) {
    if (!style.driveRoots) return 0;
    if (path.size() >= 2 && path[1] == L':' &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        return 2;
    if (path.size() > 2 && isSeparator(path[0], style) && isSeparator(path[1], style) &&
        !isSeparator(path[2], style)) {
        size_t i = 2;
        while (i < path.size() && !isSeparator(path[i], style)) ++i;
        return i;
    }
    return 0;
}

// Start of the relative part: after the root name and the separators after it.
size_t relativeStart(const std::wstring& path, const PathStyle& style) {
    size_t i = rootNameLength(path, style);
    while (i < path.size() && isSeparator(path[i], style)) ++i;
    return i;
}

}  // namespace

std::wstring fileNameOf(const std::wstring& path, const PathStyle& style) {
    const size_t start = relativeStart(path, style);
    size_t i = path.size();
    while (i > start && !isSeparator(path[i - 1], style)) --i;
    return path.substr(i);
}

std::wstring parentPath(const std::wstring& path, const PathStyle& style) {
    const size_t start = relativeStart(path, style);
    size_t i = path.size();
    while (i > start && !isSeparator(path[i - 1], style)) --i;
    if (i <= start) return path.substr(0, start);  // the root itself, or nothing
    // Drop the separators between the folder and the name, but keep a root's own.
    size_t end = i;
    while (end > start && isSeparator(path[end - 1], style)) --end;
    if (end == start) return path.substr(0, start);
    return path.substr(0, end);
}

std::wstring joinPath(const std::wstring& folder, const std::wstring& name, const PathStyle& style) {
    if (folder.empty()) return name;
    if (isSeparator(folder.back(), style)) return folder + name;
    if (style.driveRoots && folder.size() == 2 && folder[1] == L':') return folder + name;
    std::wstring out;
    out.reserve(folder.size() + 1 + name.size());
    out += folder;
    out += style.preferred;
    out += name;
    return out;
}

}  // namespace zv
