// tolvane-memory FOLDER: the window with every file of FOLDER listed (taken in
// as a drop would, preview included) and one frame painted, then the peak
// resident memory of the process (VmHWM) in KiB on standard output.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/fs.h"
#include "engine/text.h"
#include "platform/gtk/headless_host.h"
#include "platform/gtk/image_frame.h"
#include "platform/gtk/images.h"
#include "ui/main_window.h"
#include "ui/paint_window.h"

namespace {

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zv;
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvane-memory FOLDER\n");
        return 2;
    }
    HeadlessHost host;
    MainWindow window(host, platformFileSystem());
    window.onResize(host.width, host.height);
    window.initialize();
    window.addPaths({utf8ToWide(argv[1])});
    WindowPictures pictures;
    pictures.icon = loadIconBitmap(host.canvas(), 48);
    pictures.about1 = loadSvgBitmap(host.canvas(), 100, 256);
    pictures.about2 = loadSvgBitmap(host.canvas(), 101, 256);
    {
        ImageFrame frame(host.width, host.height);
        frame.clear(window.palette().background);
        paintWindow(window, frame.canvas(), pictures);
    }
    const long kib = peakResidentKiB();
    std::printf("entries %zu\nVmHWM %ld\n", window.files().size(), kib);
    window.teardown();
    return kib > 0 ? 0 : 1;
}
