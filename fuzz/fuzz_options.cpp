// The command-line option reader over any text, and the joining of argv.
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/text.h"
#include "fuzz_input.h"

using namespace zv;

namespace {

bool blankFree(const std::wstring& s) { return s.find_first_of(L" \t") == std::wstring::npos; }

void checkOptions(const std::wstring& line) {
    const LaunchOptions o = parseLaunchOptions(line);
    if (o.tab < 0 || o.tab > 9) fuzz::fail("tab is one digit");
    if (o.hover < -1) fuzz::fail("hover is -1 or a number");
    if (o.width < 0 || o.height < 0) fuzz::fail("sizes are never negative");
    if (!blankFree(o.shotPath) || !blankFree(o.dir)) fuzz::fail("a path value ends at the first blank");
    if (line.find(o.shotPath) == std::wstring::npos || line.find(o.dir) == std::wstring::npos)
        fuzz::fail("a path value is text of the line");
    if (o.screenshotMode() != !o.shotPath.empty()) fuzz::fail("screenshot mode follows the path");
    if (o.shotPath.empty() == false && line.find(L"--shot") == std::wstring::npos) fuzz::fail("--shot absent");
    if (o.darkTheme != (line.find(L"--dark") != std::wstring::npos)) fuzz::fail("--dark");
    if (o.mouseDebug != (line.find(L"--mousedbg") != std::wstring::npos)) fuzz::fail("--mousedbg");
}

// The process entry joins argv with blanks, each argument decoded from bytes.
void checkJoin(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"tolvane"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string expected;
    for (size_t i = 1; i < args.size(); ++i) expected += (i > 1 ? " " : "") + args[i];
    const std::wstring joined = joinArguments(int(args.size()), argv.data());
    if (wideToUtf8(joined) != expected) fuzz::fail("joined arguments keep every byte");
    checkOptions(joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkOptions(fuzz::unitsFromBytes(data, size));
    checkJoin(data, size);
    return 0;
}
