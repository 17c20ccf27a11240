// The Linux desktop program: options, single instance, the window and its
// loop, and the diagnostic modes.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtk/gtk.h>

#include "app/app_texts.h"
#include "app/options.h"
#include "app/shot_state.h"
#include "app/recovery.h"
#include "app/self_tests.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "platform/gtk/desktop.h"
#include "platform/gtk/headless_host.h"
#include "platform/gtk/images.h"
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

int runScreenshot(const LaunchOptions& o) {
    HeadlessHost host;
    FileSystem& fs = platformFileSystem();
    MainWindow window(host, fs);
    window.initialize();
    window.mouseDebug = o.mouseDebug;
    applyShotState(window, o);
    if (o.width > 0 && o.height > 0) {
        // There is no system frame on this platform: the size asked for is the client size.
        host.width = o.width;
        host.height = o.height;
        window.computeLayout();
    }
    if (!o.dir.empty()) window.addPaths(listShotFolder(fs, o.dir));
    WindowPictures pictures;
    pictures.icon = loadIconBitmap(host.canvas(), 48);
    pictures.about1 = loadSvgBitmap(host.canvas(), 100, 256);
    pictures.about2 = loadSvgBitmap(host.canvas(), 101, 256);
    const bool ok = saveScreenshot(window, pictures, o.shotPath);
    window.teardown();
    return ok ? ExitOk : ExitShotFailed;
}

int runHitTest() {
    HeadlessHost host;
    MainWindow window(host, platformFileSystem());
    window.initialize();
    window.activePage = 0;
    const bool ok = runHitTestSelfTest(window);
    window.teardown();
    return ok ? ExitOk : ExitHitTestFailed;
}

int run(int argc, char** argv) {
    // A file-size limit smaller than a state file then fails the write (and
    // the run asks before going on without its journal) instead of killing
    // the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const LaunchOptions o = parseLaunchOptions(joinArguments(argc, argv));
    if (o.screenshotMode()) return runScreenshot(o);

    const bool display = gtk_init_check(&argc, &argv);
    if (!acquireSingleInstance()) {
        if (display) showMessageBox(nullptr, apptext::AlreadyRunning, uitext::CaptionNotice, MessageIcon::Information);
        else std::fprintf(stderr, "%s\n", wideToUtf8(apptext::AlreadyRunning).c_str());
        return ExitOk;
    }
    if (o.hitDebug) return runHitTest();
    if (!display) {
        std::fprintf(stderr, "%s\n", wideToUtf8(apptext::WindowCreateFailed).c_str());
        return ExitWindowFailed;
    }

    GtkWindowHost host;
    if (!host.create()) {
        showMessageBox(nullptr, apptext::WindowCreateFailed, uitext::CaptionNotice, MessageIcon::Error);
        return ExitWindowFailed;
    }
    int code = ExitOk;
    {
        MainWindow window(host, platformFileSystem());
        host.attach(&window);
        window.initialize();
        host.show();
        if (o.clipDebug) {
            window.activePage = 0;
            code = runClipboardSelfTest(window) ? ExitOk : ExitClipboardFailed;
        } else {
            window.mouseDebug = o.mouseDebug;
            recoverInterruptedRunsAtStart(window);
            gtk_main();
        }
        window.teardown();
        host.attach(nullptr);
    }
    return code;
}

}  // namespace
}  // namespace zv

int main(int argc, char** argv) { return zv::run(argc, argv); }
