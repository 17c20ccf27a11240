// The Windows desktop program: options and paths (from the command line, or
// dropped by Explorer's right-click entry), single instance (a later copy
// hands its paths to the running one, however many start at once), the
// window and its message loop, and the diagnostic modes.
#include "platform/win32/win32.h"

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <iterator>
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
#include "engine/text.h"
#include "platform/win32/desktop.h"
#include "platform/win32/natural_order.h"
#include "platform/win32/screenshot.h"
#include "platform/win32/verb.h"
#include "platform/win32/window.h"
#include "ui/main_window.h"
#include "ui/texts.h"

namespace zv {
namespace {

constexpr size_t ShotListLimit = 60;
// How long a start with paths keeps trying to hand them to the running copy
// while that copy is still making its window or is busy.
constexpr auto HandOverPatience = std::chrono::seconds(60);
// How long a copy that COM started for Explorer's right-click entry waits
// for Explorer's drop.
constexpr auto VerbDropPatience = std::chrono::seconds(30);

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

// For the tests: with TOLVANE_LIST_REPORT naming a file, the window writes
// there what it holds whenever that changes: "given N" (how many paths its
// gathering gave the core, repeats included) and then the list's paths in
// the list's order, one a line, UTF-8. Replaced whole each time.
class ListReport {
public:
    ListReport() {
        wchar_t buffer[MAX_PATH * 2];
        const DWORD n = GetEnvironmentVariableW(L"TOLVANE_LIST_REPORT", buffer, DWORD(std::size(buffer)));
        if (n > 0 && n < std::size(buffer)) file.assign(buffer, n);
    }
    void update(const MainWindow& window, size_t given) {
        if (file.empty() || (window.files().size() == listed && given == reported)) return;
        listed = window.files().size();
        reported = given;
        std::string text = "given " + std::to_string(given) + "\n";
        for (const auto& entry : window.files().entries()) text += wideToUtf8(entry.path) + "\n";
        const std::wstring part = file + L".part";
        HANDLE out = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        const bool whole = WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
        CloseHandle(out);
        if (whole) MoveFileExW(part.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
    }

private:
    std::wstring file;
    size_t listed = size_t(-1), reported = size_t(-1);
};

// The window and its message loop (or a self test or a screenshot). `ownStart`:
// this start's count among the starts on their way, counted off once its
// paths are with the window.
int runWindow(HINSTANCE instance, int showCommand, const LaunchOptions& o, const std::vector<std::wstring>& paths,
              PendingStarts* ownStart) {
    const auto countOff = [&ownStart] {
        if (ownStart) ownStart->remove();
        ownStart = nullptr;
    };
    Win32WindowHost host;
    if (!host.create(instance)) {
        countOff();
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
        countOff();
        window.switchPage(Page::Whole);
        code = runHitTestSelfTest(window) ? ExitOk : ExitHitTestFailed;
    } else if (o.clipDebug) {
        countOff();
        window.switchPage(Page::Whole);
        code = runClipboardSelfTest(window) ? ExitOk : ExitClipboardFailed;
    } else {
        window.setMouseDebug(o.mouseDebug);
        if (o.screenshotMode()) {
            code = runScreenshot(o, paths, host, window);
        } else {
            openRememberedWork(window, recoverInterruptedRunsAtStart(window));
            // After the recovery, so they find the files under their own names
            // again; gathered with the paths of copies started with us.
            host.takeOwnPaths(paths);
            countOff();
            ListReport report;
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
                report.update(window, host.givenPaths());
            }
        }
    }
    countOff();
    window.teardown();
    host.attach(nullptr);
    return code;
}

int run(HINSTANCE instance, int showCommand) {
    const Arguments a = parseArguments(commandArguments(), platformFileSystem());
    const LaunchOptions& o = a.options;
    std::vector<std::wstring> paths;
    if (o.embedding) {
        // Started by COM for Explorer's right-click entry: the selection comes as a drop.
        paths = receiveVerbDrop(VerbDropPatience);
        if (paths.empty()) return ExitOk;
    }
    for (std::wstring& p : fullPaths(a.paths)) paths.push_back(std::move(p));
    if (o.screenshotMode()) return runWindow(instance, showCommand, o, paths, nullptr);

    InstanceLock lock(apptext::SingleInstanceName);
    if (paths.empty()) {
        if (lock.take(0)) return runWindow(instance, showCommand, o, paths, nullptr);
        // Another copy runs: its window comes to the front.
        if (sendPathsToRunningCopy(paths)) return ExitOk;
        // Its window did not answer (still starting, or hung): at least say it runs.
        showMessageBox(nullptr, apptext::AlreadyRunning, uitext::CaptionNotice, MessageIcon::Information);
        return ExitOk;
    }
    // Counted as on its way until the window holds its paths: the window
    // waits for every start made with it before it takes any in.
    PendingStarts starts;
    starts.add();
    std::vector<std::wstring> rest;
    switch (handOverOrClaim(lock, paths, HandOverPatience, rest)) {
    case StartOutcome::HandedOver:
        return ExitOk;  // the window counted us off with our last message
    case StartOutcome::NotHandedOver:
        // Not taken: the user hears which paths, and can drop them later.
        starts.remove();
        showMessageBox(nullptr, apptext::notHandedOverNotice(rest), uitext::CaptionNotice, MessageIcon::Warning);
        return ExitPathsNotHandedOver;
    case StartOutcome::OwnWindow:
        break;
    }
    return runWindow(instance, showCommand, o, rest, &starts);
}

}  // namespace
}  // namespace zv

// The arguments are read from GetCommandLineW as the shell splits them.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) { return zv::run(instance, showCommand); }
