// The file list at 100 000 files: a dropped folder taken in (walk, sort,
// add, then the preview and view order that follow every drop), and the
// view sorted by each column.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/model.h"
#include "engine/text.h"
#include "list/file_list.h"

namespace zv {
namespace {

using bench::FileCount;

// One folder of FileCount empty files with camera-like names, made once and
// removed when the program ends.
class BigFolder {
public:
    BigFolder() {
        root = bench::makeBenchFolder("list");
        std::mt19937 rng(7);
        for (int k = 0; k < FileCount; ++k) {
            const std::string name = (k % 3 == 0 ? "IMG_" : k % 3 == 1 ? "img_" : "Scan ") +
                                     std::to_string(rng() % 1000000) + "_" + std::to_string(k) + ".jpg";
            const int fd = open((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) std::abort();
            close(fd);
        }
    }
    ~BigFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::wstring path() const { return utf8ToWide(root); }

private:
    std::string root;
};

const BigFolder& bigFolder() {
    static const BigFolder folder;
    return folder;
}

void BM_AddFolder(benchmark::State& state) {
    const std::wstring folder = bigFolder().path();
    for (auto _ : state) {
        FileList list;
        list.addPaths({folder}, platformFileSystem());
        benchmark::DoNotOptimize(list.entries().data());
        if (list.entries().size() != FileCount) state.SkipWithError("files missing");
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond);

// What a drop costs the user: intake, then the refresh that follows it with
// a rule that changes every name (so every target's status is read), then
// the view sorted by name.
void BM_AddFolderAndRefresh(benchmark::State& state) {
    const std::wstring folder = bigFolder().path();
    for (auto _ : state) {
        FileList list;
        list.addPaths({folder}, platformFileSystem());
        RuleSettings rules;
        rules.prefix = L"2024_";
        const std::vector<PreviewRow> preview = RenameEngine(platformFileSystem()).preview(rules, list.entries());
        list.sortBy(0, true);
        int32_t selected = -1;
        list.reorder(selected, preview);
        benchmark::DoNotOptimize(list.displayOrder().data());
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_AddFolderAndRefresh)->Unit(benchmark::kMillisecond);

// A folder dropped on a fresh window: walk, sort, add, then the refresh that
// follows (the preview with the rules at their defaults, the view order).
// The folder holds the same names as the one the script lists with find.
void BM_Intake(benchmark::State& state) {
    static const bench::CameraFolder camera("intake", FileCount);
    const std::wstring folder = utf8ToWide(camera.root);
    for (auto _ : state) {
        FileList list;
        list.addPaths({folder}, platformFileSystem());
        const std::vector<PreviewRow> preview = RenameEngine(platformFileSystem()).preview(RuleSettings{}, list.entries());
        int32_t selected = -1;
        list.reorder(selected, preview);
        benchmark::DoNotOptimize(list.displayOrder().data());
        if (list.entries().size() != FileCount) state.SkipWithError("files missing");
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_Intake)->Unit(benchmark::kMillisecond);

// FileCount entries in memory, in a shuffled order, with names, previews and
// results of the kinds a real list holds.
struct SyntheticList {
    FileList list;
    std::vector<PreviewRow> preview;
};

SyntheticList syntheticList() {
    SyntheticList s;
    std::mt19937 rng(11);
    for (int k = 0; k < FileCount; ++k) {
        const std::wstring stem = (k % 4 == 0 ? L"IMG_" : k % 4 == 1 ? L"img_" : k % 4 == 2 ? L"Document (" : L"scan-") +
                                  std::to_wstring(rng() % 100000);
        const std::wstring folder = L"/photos/" + std::to_wstring(k) + L"/";
        s.list.addFile(folder + stem + L".jpg", posixPathStyle());
        s.preview.push_back(PreviewRow{L"Holiday_" + std::to_wstring(rng() % 50000) + L".JPG"});
        if (k % 2 == 0) s.list.applyRename(k, folder + s.preview.back().newName, posixPathStyle());
    }
    return s;
}

void BM_SortColumn(benchmark::State& state) {
    SyntheticList s = syntheticList();
    FileList& list = s.list;
    std::vector<int32_t> shuffled(FileCount);
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    list.sortBy(static_cast<int32_t>(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        list.showInOrder(shuffled);
        state.ResumeTiming();
        int32_t selected = 5;
        list.reorder(selected, s.preview);
        benchmark::DoNotOptimize(list.displayOrder().data());
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_SortColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A refresh that finds the view already sorted (F5, a rule change).
void BM_ResortSortedColumn(benchmark::State& state) {
    SyntheticList s = syntheticList();
    FileList& list = s.list;
    list.sortBy(static_cast<int32_t>(state.range(0)), true);
    int32_t selected = -1;
    list.reorder(selected, s.preview);
    for (auto _ : state) {
        list.reorder(selected, s.preview);
        benchmark::DoNotOptimize(list.displayOrder().data());
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_ResortSortedColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
