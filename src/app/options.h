// Launch options and paths, read from the command line before anything else
// happens. Each argument is looked at whole: it is an option only when it is
// exactly one of the option words below (case-sensitive), never because an
// option's text appears inside it. Every other argument is a path.
//
//   --shot FILE   --dir FOLDER   --tab N   --hover ID   --w N   --h N
//   --dark   --combo   --hitdbg   --clipdbg   --mousedbg
//   -Embedding (or /Embedding): started by COM for Explorer's right-click
//   entry, whose paths then come as a drop (Windows; elsewhere ignored)
#pragma once

#include <cstdint>
#include <functional>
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
    bool embedding = false;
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
    ExitPathsNotHandedOver = 5,  // another copy runs, and did not take the paths
};

class FileSystem;

// The arguments (without the program's own path) parted into options and
// paths. An argument that names an existing file or folder is a path
// whatever it is called (a file called "--dark" included), unless it is the
// value of the option just before it ("--shot out.png" when out.png exists,
// "--dir FOLDER"). An option that takes a value always takes the next
// argument; a number that is not all digits leaves its setting as it was.
// When an option comes twice the later one counts.
struct Arguments {
    LaunchOptions options;
    std::vector<std::wstring> paths;  // as given, in their order
};
// `namesSomething` says whether an argument names an existing file, folder
// or other entry.
Arguments parseArguments(const std::vector<std::wstring>& args,
                         const std::function<bool(const std::wstring&)>& namesSomething);
// The same, asking the file system.
Arguments parseArguments(const std::vector<std::wstring>& args, FileSystem& fs);

// A path given on a Linux command line as a file manager would give it: made
// absolute against `cwd`, with "." components and doubled or trailing
// slashes dropped. ".." is kept: through a link it names what the system says.
std::wstring absolutePosixPath(const std::wstring& path, const std::wstring& cwd);

}  // namespace zv
