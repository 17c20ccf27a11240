#include "app/options.h"

#include <climits>
#include <string_view>

#include "engine/fs.h"

namespace zv {

namespace {

// A decimal number made of the whole argument; saturates instead of
// overflowing. Anything else is no number.
bool readNumber(const std::wstring& text, int32_t& value) {
    if (text.empty()) return false;
    int64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        v = v * 10 + (c - L'0');
        if (v > INT32_MAX) v = INT32_MAX;
    }
    value = static_cast<int32_t>(v);
    return true;
}

// Where an option's value goes. Paths are taken as given; numbers as above.
struct ValueOption {
    std::wstring_view word;
    std::wstring LaunchOptions::*path = nullptr;
    int32_t LaunchOptions::*number = nullptr;
};

constexpr ValueOption ValueOptions[] = {
    {L"--shot", &LaunchOptions::shotPath, nullptr}, {L"--dir", &LaunchOptions::dir, nullptr},
    {L"--tab", nullptr, &LaunchOptions::tab},       {L"--hover", nullptr, &LaunchOptions::hover},
    {L"--w", nullptr, &LaunchOptions::width},       {L"--h", nullptr, &LaunchOptions::height},
};

struct FlagOption {
    std::wstring_view word;
    bool LaunchOptions::*flag;
};

constexpr FlagOption FlagOptions[] = {
    {L"--dark", &LaunchOptions::darkTheme},   {L"--combo", &LaunchOptions::comboOpen},
    {L"--hitdbg", &LaunchOptions::hitDebug},  {L"--clipdbg", &LaunchOptions::clipDebug},
    {L"--mousedbg", &LaunchOptions::mouseDebug},
    // How COM starts a local server (Windows: Explorer's right-click entry).
    {L"-Embedding", &LaunchOptions::embedding}, {L"/Embedding", &LaunchOptions::embedding},
};

const ValueOption* valueOption(const std::wstring& arg) {
    for (const ValueOption& o : ValueOptions)
        if (arg == o.word) return &o;
    return nullptr;
}

const FlagOption* flagOption(const std::wstring& arg) {
    for (const FlagOption& o : FlagOptions)
        if (arg == o.word) return &o;
    return nullptr;
}

void setValue(LaunchOptions& options, const ValueOption& o, const std::wstring& value) {
    if (o.path) options.*o.path = value;
    else readNumber(value, options.*o.number);
}

}  // namespace

Arguments parseArguments(const std::vector<std::wstring>& args,
                         const std::function<bool(const std::wstring&)>& namesSomething) {
    Arguments out;
    const ValueOption* waiting = nullptr;  // the option whose value comes next
    for (const std::wstring& arg : args) {
        if (waiting) {
            setValue(out.options, *waiting, arg);
            waiting = nullptr;
            continue;
        }
        if (namesSomething(arg)) {
            out.paths.push_back(arg);
        } else if (const FlagOption* f = flagOption(arg)) {
            out.options.*f->flag = true;
        } else if (const ValueOption* v = valueOption(arg)) {
            waiting = v;
        } else {
            // Names nothing now: still a path, taken in (or not) as a drop of it would be.
            out.paths.push_back(arg);
        }
    }
    return out;
}

Arguments parseArguments(const std::vector<std::wstring>& args, FileSystem& fs) {
    return parseArguments(args, [&fs](const std::wstring& arg) {
        const PathKind kind = fs.status(arg);
        return kind == PathKind::File || kind == PathKind::Folder || kind == PathKind::Other;
    });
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
