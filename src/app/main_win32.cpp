// The Windows desktop program: options and paths, single instance (a later
// copy hands its paths to the running one), the window and its message
// loop, and the diagnostic modes.
#include "platform/win32/win32.h"

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_texts.h"
#include "app/options.h"
#include "app/recovery.h"
#include "app/remembered.h"
#include "app/shot_state.h"
#include "app/self_tests.h"
#include "engine/fs.h"
#include "engine/journal.h"
#include "platform/win32/desktop.h"
#include "platform/win32/natural_order.h"
#include "platform/win32/screenshot.h"
#include "platform/win32/window.h"
#include "ui/main_window.h"
#include "ui/texts.h"

namespace zv {
namespace {

constexpr size_t ShotListLimit = 60;

// The personalisation setting "apps use the light theme" turned off.
bool appsPreferDark() {
    DWORD light = 1, size = sizeof light;
    const LSTATUS got = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    return got == ERROR_SUCCESS && light == 0;
}

// Up to 60 files of the folder (not its sub-folders), in the order the file
// search returns them, then sorted by full path. Folder and search pattern
// are plain concatenations, as the option gave the folder.
std::vector<std::wstring> listShotFolder(const std::wstring& dir) {
    std::vector<std::wstring> paths;
    WIN32_FIND_DATAW item;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &item);
    if (search == INVALID_HANDLE_VALUE) return paths;
    do {
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // also "." and ".."
        paths.push_back(dir + L"\\" + item.cFileName);
    } while (paths.size() < ShotListLimit && FindNextFileW(search, &item));
    FindClose(search);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The window's outer size for a client size asked for on the command line,
// computed for an ordinary overlapped frame.
void resizeForShot(HWND hwnd, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The arguments as the shell splits them (quotes gone), without the program's own path.
std::vector<std::wstring> commandArguments() {
    std::vector<std::wstring> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return args;
    for (int i = 1; i < count; ++i) args.push_back(argv[i]);
    LocalFree(argv);
    return args;
}

// Full paths, as a drop gives them: a later copy may run in another folder.
std::vector<std::wstring> fullPaths(const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> out;
    for (const std::wstring& p : paths) {
        const DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
        if (n == 0) continue;
        std::wstring full(n, L'\0');
        const DWORD written = GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
        if (written == 0 || written >= n) continue;
        full.resize(written);
        out.push_back(std::move(full));
    }
    return out;
}

int runScreenshot(const LaunchOptions& o, const std::vector<std::wstring>& paths, Win32WindowHost& host,
                  MainWindow& window) {
    applyShotState(window, o);
    // The window tells the core its new size as it resizes.
    if (o.width > 0 && o.height > 0) resizeForShot(host.handle(), o.width, o.height);
    if (!o.dir.empty()) window.addPaths(listShotFolder(o.dir));
    if (!paths.empty()) window.addPaths(paths);
    return saveScreenshot(window, host.drawing(), host.pictures(), host.handle(), o.shotPath) ? ExitOk
                                                                                              : ExitShotFailed;
}

// Another copy holds the single-instance mutex: it comes to the front and
// gets our paths, or the user hears why not.
int handOver(const std::vector<std::wstring>& paths) {
    if (sendPathsToRunningCopy(paths)) return ExitOk;
    if (paths.empty()) {
        // Its window did not answer (still starting, or hung): at least say it runs.
        showMessageBox(nullptr, apptext::AlreadyRunning, uitext::CaptionNotice, MessageIcon::Information);
        return ExitOk;
    }
    // Not taken: the user hears which paths, and can drop them later.
    showMessageBox(nullptr, apptext::notHandedOverNotice(paths), uitext::CaptionNotice, MessageIcon::Warning);
    return ExitPathsNotHandedOver;
}

// The window and its message loop (or a self test or a screenshot).
int runWindow(HINSTANCE instance, int showCommand, const LaunchOptions& o, const std::vector<std::wstring>& paths) {
    Win32WindowHost host;
    if (!host.create(instance)) {
        if (!o.screenshotMode())
            showMessageBox(nullptr, apptext::WindowCreateFailed, uitext::CaptionNotice, MessageIcon::Error);
        return ExitWindowFailed;
    }
    MainWindow window(host, platformFileSystem());
    window.setNameOrder(shellNaturalCompare);  // the list sorts as Explorer does
    window.useFacts(platformFactsSource());
    host.attach(&window);
    // The apps' light or dark setting, until the user picks one with the toggle.
    if (appsPreferDark()) window.setTheme(ThemeMode::Dark);
    window.initialize();
    host.show(showCommand);

    int code = ExitOk;
    if (o.hitDebug) {
        window.switchPage(Page::Whole);
        code = runHitTestSelfTest(window) ? ExitOk : ExitHitTestFailed;
    } else if (o.clipDebug) {
        window.switchPage(Page::Whole);
        code = runClipboardSelfTest(window) ? ExitOk : ExitClipboardFailed;
    } else {
        window.setMouseDebug(o.mouseDebug);
        if (o.screenshotMode()) {
            code = runScreenshot(o, paths, host, window);
        } else {
            openRememberedWork(window, recoverInterruptedRunsAtStart(window));
            if (!paths.empty()) window.onDrop(paths);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    window.teardown();
    host.attach(nullptr);
    return code;
}

int run(HINSTANCE instance, int showCommand) {
    const Arguments a = parseArguments(commandArguments(), platformFileSystem());
    const LaunchOptions& o = a.options;
    const std::vector<std::wstring> paths = fullPaths(a.paths);

    bool alreadyRunning = false;
    HANDLE mutex = createInstanceMutex(apptext::SingleInstanceName, alreadyRunning);
    const int code = alreadyRunning && !o.screenshotMode() ? handOver(paths) : runWindow(instance, showCommand, o, paths);
    if (mutex) CloseHandle(mutex);
    return code;
}

}  // namespace
}  // namespace zv

// The arguments are read from GetCommandLineW as the shell splits them.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) { return zv::run(instance, showCommand); }
