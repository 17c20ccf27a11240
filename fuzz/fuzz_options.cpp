// The command-line reader over any list of arguments: the input's units split
// at NUL into arguments; those starting with "/e" name something on disk.
#include <algorithm>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_input.h"

using namespace zv;

namespace {

bool namesSomething(const std::wstring& arg) { return arg.rfind(L"/e", 0) == 0; }

bool has(const std::vector<std::wstring>& args, const wchar_t* word) {
    return std::find(args.begin(), args.end(), word) != args.end();
}

// True when `value` is, as a whole, an argument given right after `option`.
bool givenAfter(const std::vector<std::wstring>& args, const wchar_t* option, const std::wstring& value) {
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i - 1] == option && args[i] == value) return true;
    return false;
}

void check(const std::vector<std::wstring>& args) {
    const Arguments a = parseArguments(args, namesSomething);
    const LaunchOptions& o = a.options;
    // The paths are arguments, whole and in their order.
    size_t at = 0;
    for (const std::wstring& p : a.paths) {
        while (at < args.size() && args[at] != p) ++at;
        if (at == args.size()) fuzz::fail("a path is an argument, in order");
        ++at;
    }
    // An option is only ever a whole argument.
    if (!o.shotPath.empty() && !givenAfter(args, L"--shot", o.shotPath)) fuzz::fail("--shot FILE, whole");
    if (!o.dir.empty() && !givenAfter(args, L"--dir", o.dir)) fuzz::fail("--dir FOLDER, whole");
    if (o.darkTheme && !has(args, L"--dark")) fuzz::fail("--dark");
    if (o.comboOpen && !has(args, L"--combo")) fuzz::fail("--combo");
    if (o.hitDebug && !has(args, L"--hitdbg")) fuzz::fail("--hitdbg");
    if (o.clipDebug && !has(args, L"--clipdbg")) fuzz::fail("--clipdbg");
    if (o.mouseDebug && !has(args, L"--mousedbg")) fuzz::fail("--mousedbg");
    if (o.tab < 0 || o.hover < -1 || o.width < 0 || o.height < 0) fuzz::fail("numbers are never negative");
    // Every argument that names something and follows no option word is a path.
    for (size_t i = 0; i < args.size(); ++i) {
        const bool afterOption = i > 0 && args[i - 1].rfind(L"--", 0) == 0;
        if (namesSomething(args[i]) && !afterOption && std::find(a.paths.begin(), a.paths.end(), args[i]) == a.paths.end())
            fuzz::fail("an existing path is a path");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text = fuzz::unitsFromBytes(data, size);
    std::vector<std::wstring> args;
    while (!text.empty()) args.push_back(fuzz::takeField(text, L'\0'));
    check(args);
    return 0;
}
