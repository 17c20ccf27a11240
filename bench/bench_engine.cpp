// The rename engine at 100 000 files in one folder: a preview pass (template
// and plain replace; regular expression), a plan, and the moves of a run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/text.h"

namespace zv {
namespace {

constexpr int EntryCount = 100000;

// A folder of EntryCount small files and the list over it, made on first use
// and removed when the program ends.
class RenameFolder {
public:
    RenameFolder() : engine(platformFileSystem()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-bench-engine-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        entries.reserve(EntryCount);
        const PathStyle& style = platformFileSystem().pathStyle();
        for (int k = 0; k < EntryCount; ++k) {
            const std::string name = "IMG_" + std::to_string(100000 + k) + ".JPG";
            const int fd = open((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || write(fd, name.data(), name.size()) != static_cast<ssize_t>(name.size())) std::abort();
            close(fd);
            FileEntry e;
            e.path = joinPath(utf8ToWide(root), utf8ToWide(name), style);
            e.name = utf8ToWide(name);
            e.index = k;
            entries.push_back(std::move(e));
        }
        engine.files = &entries;
    }
    ~RenameFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::string root;
    std::vector<FileEntry> entries;
    RenameEngine engine;
};

RenameFolder& folder() {
    static RenameFolder f;
    return f;
}

void BM_PreviewTemplateAndReplace(benchmark::State& state) {
    RenameFolder& f = folder();
    f.engine.rules = RuleSettings{};
    f.engine.rules.nameTemplate = L"trip_*_#";
    f.engine.rules.findText = L"IMG";
    f.engine.rules.replaceText = L"photo";
    f.engine.rules.casePolicy = LowerExtension;
    for (auto _ : state) f.engine.preview();
    state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_PreviewTemplateAndReplace)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreviewRegex(benchmark::State& state) {
    RenameFolder& f = folder();
    f.engine.rules = RuleSettings{};
    f.engine.rules.useRegex = true;
    f.engine.rules.findText = L"IMG_(\\d+)";
    f.engine.rules.replaceText = L"photo-$1";
    for (auto _ : state) f.engine.preview();
    state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_PreviewRegex)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildPlan(benchmark::State& state) {
    RenameFolder& f = folder();
    f.engine.rules = RuleSettings{};
    f.engine.rules.nameTemplate = L"trip_#";
    f.engine.rules.digits = 6;
    std::vector<PlanItem> plan;
    std::wstring reason;
    for (auto _ : state) {
        if (!f.engine.buildPlan(plan, reason)) state.SkipWithError("no plan");
        benchmark::DoNotOptimize(plan.data());
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_BuildPlan)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration renames every file: to a prefixed name, then back to the
// name at intake, and so on. Planning is not timed.
void BM_ExecuteRun(benchmark::State& state) {
    RenameFolder& f = folder();
    f.engine.rules = RuleSettings{};
    std::vector<PlanItem> plan;
    std::wstring reason;
    bool prefixed = false;
    for (auto _ : state) {
        state.PauseTiming();
        prefixed = !prefixed;
        f.engine.rules.prefix = prefixed ? L"x_" : L"";
        f.engine.counters = RunCounters{};
        f.engine.buildPlan(plan, reason);
        state.ResumeTiming();
        for (PlanItem& item : plan) f.engine.executeItem(item);
        state.PauseTiming();
        if (f.engine.counters.renamed != EntryCount) state.SkipWithError("not every file was renamed");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}
BENCHMARK(BM_ExecuteRun)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace zv
