#include "app/options.h"

#include <climits>

#include "engine/fs.h"
#include "engine/text.h"

namespace zv {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Position right after the option text, or npos when the option is absent.
size_t after(const std::wstring& line, const wchar_t* option) {
    const size_t at = line.find(option);
    if (at == std::wstring::npos) return at;
    return at + std::char_traits<wchar_t>::length(option);
}

size_t skipBlanks(const std::wstring& line, size_t i) {
    while (i < line.size() && isBlank(line[i])) ++i;
    return i;
}

// A decimal number starting at i; saturates instead of overflowing.
bool readNumber(const std::wstring& line, size_t i, int32_t& value) {
    if (i >= line.size() || !isDigit(line[i])) return false;
    int64_t v = 0;
    for (; i < line.size() && isDigit(line[i]); ++i) {
        v = v * 10 + (line[i] - L'0');
        if (v > INT32_MAX) v = INT32_MAX;
    }
    value = static_cast<int32_t>(v);
    return true;
}

std::wstring readPath(const std::wstring& line, const wchar_t* option) {
    size_t i = after(line, option);
    if (i == std::wstring::npos) return {};
    i = skipBlanks(line, i);
    if (i >= line.size()) return {};
    std::wstring rest = line.substr(i);
    if (!rest.empty() && rest.front() == L'"') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == L'"') rest.pop_back();
    size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    return rest.substr(0, end);
}

// The options whose value is the next argument when given apart ("--w 800").
bool takesValue(const std::wstring& word) {
    for (const wchar_t* option : {L"--shot", L"--dir", L"--tab", L"--hover", L"--w", L"--h"}) {
        const size_t n = std::char_traits<wchar_t>::length(option);
        if (word.size() >= n && word.compare(word.size() - n, n, option) == 0) return true;
    }
    return false;
}

}  // namespace

LaunchOptions parseLaunchOptions(const std::wstring& line) {
    LaunchOptions o;
    o.shotPath = readPath(line, L"--shot");
    if (size_t i = after(line, L"--tab"); i != std::wstring::npos) {
        i = skipBlanks(line, i);
        if (i < line.size() && isDigit(line[i])) o.tab = line[i] - L'0';
    }
    o.dir = readPath(line, L"--dir");
    o.darkTheme = line.find(L"--dark") != std::wstring::npos;
    o.comboOpen = line.find(L"--combo") != std::wstring::npos;
    if (size_t i = after(line, L"--hover"); i != std::wstring::npos) readNumber(line, skipBlanks(line, i), o.hover);
    o.hitDebug = line.find(L"--hitdbg") != std::wstring::npos;
    o.clipDebug = line.find(L"--clipdbg") != std::wstring::npos;
    o.mouseDebug = line.find(L"--mousedbg") != std::wstring::npos;
    if (size_t i = after(line, L"--w "); i != std::wstring::npos) readNumber(line, i, o.width);
    if (size_t i = after(line, L"--h "); i != std::wstring::npos) readNumber(line, i, o.height);
    return o;
}

std::wstring joinArguments(int argc, char** argv) {
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += L' ';
        line += utf8ToWide(argv[i]);
    }
    return line;
}

Arguments splitArguments(const std::vector<std::wstring>& args, FileSystem& fs) {
    Arguments out;
    bool valueNext = false;
    for (const std::wstring& arg : args) {
        const PathKind kind = valueNext ? PathKind::Missing : fs.status(arg);
        if (kind == PathKind::File || kind == PathKind::Folder || kind == PathKind::Other) {
            out.paths.push_back(arg);
            out.isPath.push_back(true);
            valueNext = false;
            continue;
        }
        if (!out.options.empty()) out.options += L' ';
        out.options += arg;
        out.isPath.push_back(false);
        valueNext = !valueNext && takesValue(arg);
    }
    return out;
}

std::wstring absolutePosixPath(const std::wstring& path, const std::wstring& cwd) {
    const std::wstring full = !path.empty() && path[0] == L'/' ? path : cwd + L'/' + path;
    std::wstring out;
    size_t i = 0;
    while (i < full.size()) {
        size_t end = full.find(L'/', i);
        if (end == std::wstring::npos) end = full.size();
        const std::wstring_view part(full.data() + i, end - i);
        if (!part.empty() && part != L".") {
            out += L'/';
            out += part;
        }
        i = end + 1;
    }
    return out.empty() ? L"/" : out;
}

}  // namespace zv
