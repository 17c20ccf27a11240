// Launch options, read from the command line before anything else happens.
// Options are found as substrings anywhere in the line (first occurrence,
// case-sensitive). Arguments that name existing files or folders are paths
// to take in, and are kept out of that line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

struct LaunchOptions {
    std::wstring shotPath;
    int32_t tab = 0;
    std::wstring dir;
    bool darkTheme = false;
    bool comboOpen = false;
    int32_t hover = -1;
    bool hitDebug = false;
    bool clipDebug = false;
    bool mouseDebug = false;
    int32_t width = 0;
    int32_t height = 0;

    bool screenshotMode() const { return !shotPath.empty(); }
};

enum ExitCode : int {
    ExitOk = 0,
    ExitWindowFailed = 1,
    ExitShotFailed = 2,
    ExitHitTestFailed = 3,
    ExitClipboardFailed = 4,
};

LaunchOptions parseLaunchOptions(const std::wstring& commandLine);

class FileSystem;

// The arguments parted into paths and options. An argument that names an
// existing file or folder is a path, whatever it contains (a file called
// "--dark" included), unless it is the value of the option just before it
// ("--shot out.png" when out.png exists, "--dir FOLDER"). Every other
// argument goes, joined by single blanks, into the options line.
struct Arguments {
    std::wstring options;
    std::vector<std::wstring> paths;  // as given, in their order
    std::vector<bool> isPath;         // for each argument
};
Arguments splitArguments(const std::vector<std::wstring>& args, FileSystem& fs);

// A path given on a Linux command line as a file manager would give it: made
// absolute against `cwd`, with "." components and doubled or trailing
// slashes dropped. ".." is kept: through a link it names what the system says.
std::wstring absolutePosixPath(const std::wstring& path, const std::wstring& cwd);

// The command line as one string: the arguments after the program's own
// path, joined by single blanks (what the Windows entry receives).
std::wstring joinArguments(int argc, char** argv);

}  // namespace zv
