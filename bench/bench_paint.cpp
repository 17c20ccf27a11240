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

// Entries of every row state, the list sorted by name and scrolled to the
// middle, as a user looking through a big drop would see it.
void fillList(MainWindow& w) {
    for (int k = 0; k < FileCount; ++k)
        w.list.addFile(L"/photos/2024/holiday/" + std::to_wstring(k % 97) + L"/IMG_" + std::to_wstring(100000 + k) +
                           L".JPG",
                       w.fs.pathStyle());
    w.list.sortColumn = 0;
    w.refreshPreview();
    for (size_t k = 0; k < w.list.entries.size(); ++k) {
        FileEntry& e = w.list.entries[k];
        e.newName = L"trip_" + std::to_wstring(k) + L".jpg";
        if (k % 7 == 0) {
            e.status = EntryStatus::Renamed;
            e.renamedName = e.newName;
        } else if (k % 11 == 0) {
            e.status = EntryStatus::Conflict;
        }
    }
    w.scrollY = FileCount / 2 * 32;
    w.selectedRow = FileCount / 2 + 3;
}

void BM_PaintFrame(benchmark::State& state) {
    HeadlessHost host;
    MainWindow window(host, platformFileSystem());
    window.initialize();
    fillList(window);
    WindowPictures pictures;
    pictures.icon = loadIconBitmap(host.canvas(), 48);
    ImageFrame frame(host.width, host.height);
    if (!frame.ok()) state.SkipWithError("no image surface");
    for (auto _ : state) {
        frame.clear(window.palette.background);
        paintWindow(window, frame.canvas(), pictures);
        benchmark::DoNotOptimize(frame.pixel(450, 340));
    }
    window.teardown();
}
BENCHMARK(BM_PaintFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
