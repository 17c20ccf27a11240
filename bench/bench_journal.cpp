// The run journal at 100 000 files: what a run pays before its first move
// (the journal built, encoded, written and flushed to the disk) and what a
// start pays to read one back.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/text.h"

namespace zv {
namespace {

constexpr int JournalFiles = 100000;

RunJournal bigJournal() {
    RunJournal j;
    j.processId = 4242;
    const std::wstring folder = L"/home/someone/照片/2024 假期/相机导出";
    for (int k = 0; k < JournalFiles; ++k) {
        const std::wstring n = std::to_wstring(100000 + k);
        j.entries.push_back({folder + L"/IMG_" + n + L".JPG", folder + L"/.~zv_tmp_4242_" + std::to_wstring(k + 1),
                             folder + L"/旅行_" + n + L".jpg"});
    }
    return j;
}

struct StateFolder {
    StateFolder() {
        char pattern[] = "/tmp/tolvane-bench-journal-XXXXXX";
        if (mkdtemp(pattern)) root = pattern;
    }
    ~StateFolder() {
        if (root.empty()) return;
        unlink((root + "/run.journal").c_str());
        rmdir(root.c_str());
    }
    std::string root;
};

void BM_JournalWriteBeforeFirstMove(benchmark::State& state) {
    const RunJournal journal = bigJournal();
    StateFolder folder;
    FileSystem& fs = platformFileSystem();
    const std::wstring path = utf8ToWide(folder.root + "/run.journal");
    size_t bytes = 0;
    for (auto _ : state) {
        std::string encoded;
        if (!encodeJournal(journal, encoded) || !fs.writeWholeFile(path, encoded.data(), encoded.size())) {
            state.SkipWithError("journal not written");
            break;
        }
        bytes = encoded.size();
    }
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * JournalFiles);
}
BENCHMARK(BM_JournalWriteBeforeFirstMove)->Unit(benchmark::kMillisecond);

void BM_JournalReadAtStart(benchmark::State& state) {
    std::string encoded;
    encodeJournal(bigJournal(), encoded);
    StateFolder folder;
    FileSystem& fs = platformFileSystem();
    const std::wstring path = utf8ToWide(folder.root + "/run.journal");
    if (!fs.writeWholeFile(path, encoded.data(), encoded.size())) {
        state.SkipWithError("journal not written");
        return;
    }
    for (auto _ : state) {
        std::string bytes;
        RunJournal journal;
        if (!fs.readWholeFile(path, bytes) || !decodeJournal(bytes, journal)) {
            state.SkipWithError("journal not read");
            break;
        }
        benchmark::DoNotOptimize(journal.entries.data());
    }
    state.SetItemsProcessed(state.iterations() * JournalFiles);
}
BENCHMARK(BM_JournalReadAtStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
