// One whole frame of the window with 100 000 entries in the list, painted
// into an off-screen image with the program's own canvas and fonts. Only the
// rows in view may cost anything.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "engine/fs.h"
#include "engine/model.h"
#include "platform/gtk/headless_host.h"
#include "platform/gtk/image_frame.h"
#include "platform/gtk/images.h"
#include "ui/main_window.h"
#include "ui/paint_window.h"

namespace zv {
namespace {

using bench::FileCount;

// Entries of both row states a finished preview shows (the green of a run
// shows only under its progress card), the list sorted by name, scrolled to
// the middle and a row there selected, as a user looking through a big drop
// would see it. The paths need no files: only the preview reads them.
void fillList(MainWindow& w) {
    for (int k = 0; k < FileCount; ++k)
        w.addFile(L"/photos/2024/holiday/" + std::to_wstring(k % 97) + L"/IMG_" + std::to_wstring(100000 + k) +
                  L".JPG");
    // IMG_1000k0 takes the new name of IMG_1000k1: every tenth row is marked
    // as a conflict.
    RuleSettings rules = w.rules();
    rules.useRegex = true;
    rules.findText = L"0$";
    rules.replaceText = L"1";
    rules.prefix = L"trip_";
    w.loadRules(rules);
    w.sortByColumn(0);
    // Whole notches of the wheel to the middle, then a press on a row in view.
    w.onWheel(-WheelNotch * (FileCount / 2 * int32_t(ListRowHeight) / WheelStep));
    const RectF body = w.layout().listBodyRect;
    const int y = int(body.y + 3 * ListRowHeight + ListRowHeight / 2);
    w.onMouseDown(int(body.x) + 20, y);
    w.onMouseUp(int(body.x) + 20, y);
}

void BM_PaintFrame(benchmark::State& state) {
    HeadlessHost host;
    MainWindow window(host, platformFileSystem());
    window.onResize(host.width, host.height);
    window.initialize();
    fillList(window);
    WindowPictures pictures;
    pictures.icon = loadIconBitmap(host.canvas(), 48);
    ImageFrame frame(host.width, host.height);
    if (!frame.ok()) state.SkipWithError("no image surface");
    for (auto _ : state) {
        frame.clear(window.palette().background);
        paintWindow(window, frame.canvas(), pictures);
        benchmark::DoNotOptimize(frame.pixel(450, 340));
    }
    window.teardown();
}
BENCHMARK(BM_PaintFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
