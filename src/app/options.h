// Launch options, read from the command line before anything else happens.
// Options are found as substrings anywhere in the line (first occurrence,
// case-sensitive); the line carries no file paths.
#pragma once

#include <cstdint>
#include <string>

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

// The command line as one string: the arguments after the program's own
// path, joined by single blanks (what the Windows entry receives).
std::wstring joinArguments(int argc, char** argv);

}  // namespace zv
