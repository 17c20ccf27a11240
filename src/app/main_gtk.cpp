// The Linux desktop program: options and paths, single instance (a later
// copy hands its paths to the running one), the window and its loop, and the
// diagnostic modes.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtk/gtk.h>
#include <memory>
#include <unistd.h>

#include "app/app_texts.h"
#include "app/options.h"
#include "app/shot_state.h"
#include "app/recovery.h"
#include "app/remembered.h"
#include "app/self_tests.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "platform/gtk/desktop.h"
#include "platform/gtk/headless_host.h"
#include "platform/gtk/images.h"
#include "platform/gtk/instance.h"
#include "platform/gtk/screenshot.h"
#include "platform/gtk/window.h"
#include "ui/main_window.h"
#include "ui/texts.h"

namespace zv {
namespace {

constexpr size_t ShotListLimit = 60;

// Up to 60 files of the folder (not its sub-folders), in the order the file
// system returns them, then sorted by full path.
std::vector<std::wstring> listShotFolder(FileSystem& fs, const std::wstring& dir) {
    std::vector<FolderItem> items;
    std::vector<std::wstring> paths;
    if (!fs.listFolder(dir, items)) return paths;
    for (const auto& item : items) {
        if (paths.size() >= ShotListLimit) break;
        const std::wstring path = joinPath(dir, item.name, fs.pathStyle());
        if (item.isFolder || (item.isLink && fs.status(path) == PathKind::Folder)) continue;
        paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The paths of the command line, absolute, as a file manager would give them.
std::vector<std::wstring> absolutePaths(const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> out;
    if (paths.empty()) return out;
    char* cwd = getcwd(nullptr, 0);
    // Without a current folder a relative path names nothing we can reach later.
    const std::wstring folder = cwd ? pathFromFileName(cwd) : std::wstring();
    std::free(cwd);
    for (const std::wstring& p : paths) {
        if (!p.empty() && p[0] == L'/') out.push_back(absolutePosixPath(p, L"/"));
        else if (!folder.empty()) out.push_back(absolutePosixPath(p, folder));
    }
    return out;
}

// What the launcher gave this start to find its window by (X11 start-up
// notification, Wayland activation). Read before GTK starts: it takes them.
std::string startupToken() {
    for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
        if (const char* v = std::getenv(name); v && v[0]) return v;
    return {};
}

// A later copy's paths, in the window as a drop of them; the window raised
// (a later copy without paths asks for that alone).
void takeHandedPaths(GtkWindowHost& host, MainWindow& window, const std::vector<std::string>& names,
                     const std::string& token) {
    if (GtkWidget* top = host.widget()) {
        if (!token.empty()) gtk_window_set_startup_id(GTK_WINDOW(top), token.c_str());
        gtk_window_present(GTK_WINDOW(top));
    }
    std::vector<std::wstring> paths;
    for (const std::string& name : names)
        if (name[0] == '/') paths.push_back(pathFromFileName(name));  // never relative to our own folder
    if (!paths.empty()) window.onDrop(paths);
}

int runScreenshot(const LaunchOptions& o, const std::vector<std::wstring>& paths) {
    HeadlessHost host;
    FileSystem& fs = platformFileSystem();
    MainWindow window(host, fs);
    window.useFacts(platformFactsSource());
    // There is no system frame on this platform: the size asked for is the client size.
    if (o.width > 0 && o.height > 0) {
        host.width = o.width;
        host.height = o.height;
    }
    window.onResize(host.width, host.height);
    window.initialize();
    window.setMouseDebug(o.mouseDebug);
    applyShotState(window, o);
    if (!o.dir.empty()) window.addPaths(listShotFolder(fs, o.dir));
    if (!paths.empty()) window.addPaths(paths);
    const bool ok = saveScreenshot(window, loadWindowPictures(host.canvas()), o.shotPath);
    window.teardown();
    return ok ? ExitOk : ExitShotFailed;
}

int runHitTest() {
    HeadlessHost host;
    MainWindow window(host, platformFileSystem());
    window.onResize(host.width, host.height);
    window.initialize();
    const bool ok = runHitTestSelfTest(window);
    window.teardown();
    return ok ? ExitOk : ExitHitTestFailed;
}

// Another copy holds the single-instance lock: it comes to the front and
// gets our paths, or the user hears why not.
int handOver(const InstancePlace& place, const std::vector<std::wstring>& paths, const std::string& token, bool display) {
    std::vector<std::string> names;
    for (const std::wstring& p : paths) names.push_back(wideToUtf8(p));
    if (sendPaths(place, names, token)) return ExitOk;
    if (paths.empty()) {
        // It did not answer (still starting, or hung): at least say it runs.
        if (display) showMessageBox(nullptr, apptext::AlreadyRunning, uitext::CaptionNotice, MessageIcon::Information);
        else std::fprintf(stderr, "%s\n", wideToUtf8(apptext::AlreadyRunning).c_str());
        return ExitOk;
    }
    // Not taken: the user hears which paths, and can drop them later.
    const std::wstring notice = apptext::notHandedOverNotice(paths);
    if (display) showMessageBox(nullptr, notice, uitext::CaptionNotice, MessageIcon::Warning);
    else std::fprintf(stderr, "%s\n", wideToUtf8(notice).c_str());
    return ExitPathsNotHandedOver;
}

// The window and its loop, once the lock is ours.
int runWindow(const LaunchOptions& o, const std::vector<std::wstring>& paths, const InstancePlace& place) {
    GtkWindowHost host;
    if (!host.create()) {
        showMessageBox(nullptr, apptext::WindowCreateFailed, uitext::CaptionNotice, MessageIcon::Error);
        return ExitWindowFailed;
    }
    MainWindow window(host, platformFileSystem());
    host.attach(&window);
    window.useFacts(platformFactsSource());
    // The desktop's light or dark, until the user picks one with the toggle.
    if (desktopPrefersDark()) window.setTheme(ThemeMode::Dark);
    window.initialize();
    host.show();
    int code = ExitOk;
    if (o.clipDebug) {
        window.switchPage(Page::Whole);
        code = runClipboardSelfTest(window) ? ExitOk : ExitClipboardFailed;
    } else {
        window.setMouseDebug(o.mouseDebug);
        // Listening before the recovery notice, so later copies are
        // answered while it is up; our own paths after the recovery, so
        // they find the files under their own names again.
        std::unique_ptr<PathChannel> channel =
            PathChannel::open(place, [&](const std::vector<std::string>& names, const std::string& from) {
                takeHandedPaths(host, window, names, from);
            });
        openRememberedWork(window, recoverInterruptedRunsAtStart(window));
        if (!paths.empty()) window.onDrop(paths);
        gtk_main();
        channel.reset();
    }
    window.teardown();
    host.attach(nullptr);
    return code;
}

int run(int argc, char** argv) {
    // A file-size limit smaller than a state file then fails the write (and
    // the run asks before going on without its journal) instead of killing
    // the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(pathFromFileName(argv[i]));
    const Arguments a = parseArguments(args, platformFileSystem());
    const LaunchOptions& o = a.options;
    const std::vector<std::wstring> paths = absolutePaths(a.paths);
    if (o.screenshotMode()) return runScreenshot(o, paths);

    // Every argument is ours (an option or a path), so GTK is given none: a
    // file called "--display" stays a file.
    char* gtkArgs[] = {argv[0], nullptr};
    int gtkArgc = 1;
    char** gtkArgv = gtkArgs;
    const std::string token = startupToken();
    const bool display = gtk_init_check(&gtkArgc, &gtkArgv);
    const InstancePlace place{instanceFolder(), apptext::SingleInstanceName};
    if (!acquireSingleInstance(place)) return handOver(place, paths, token, display);
    if (o.hitDebug) return runHitTest();
    if (!display) {
        std::fprintf(stderr, "%s\n", wideToUtf8(apptext::WindowCreateFailed).c_str());
        return ExitWindowFailed;
    }
    return runWindow(o, paths, place);
}

}  // namespace
}  // namespace zv

int main(int argc, char** argv) { return zv::run(argc, argv); }
