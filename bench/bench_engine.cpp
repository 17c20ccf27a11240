// The rename engine at 100 000 files in one folder: preview passes (the
// rules a user types: a numbered template, a plain replace, a regular
// expression), a plan, a whole run, and the floor a run cannot go below.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/run.h"
#include "engine/text.h"

namespace zv {
namespace {

using bench::FileCount;

// A folder of FileCount camera files and the list over it, made on first use
// and removed when the program ends.
class RenameFolder {
public:
    explicit RenameFolder(const char* tag) : root(bench::makeBenchFolder(tag)), engine(platformFileSystem()) {
        bench::makeCameraFiles(root, FileCount);
        entries.reserve(FileCount);
        const PathStyle& style = platformFileSystem().pathStyle();
        for (int k = 0; k < FileCount; ++k) {
            FileEntry e;
            e.name = utf8ToWide(bench::cameraName(k));
            e.path = joinPath(utf8ToWide(root), e.name, style);
            e.index = k;
            entries.push_back(std::move(e));
        }
    }

    // Executes the plan as a run does and moves each renamed entry along, as
    // the window does; the count of files renamed.
    int32_t execute(std::vector<PlanItem> plan) {
        const PathStyle& style = platformFileSystem().pathStyle();
        RenameRun run(platformFileSystem(), std::move(plan), {});
        while (!run.over()) {
            const StepOutcome step = run.step();
            if (step.status != PlanStatus::Done) continue;
            FileEntry& entry = entries[size_t(step.entryIndex)];
            entry.path = step.target;
            entry.renamedName = fileNameQuick(step.target, style);
            entry.renamed = true;
        }
        return run.counters().renamed;
    }
    ~RenameFolder() { bench::removeFolder(root); }

    std::string root;
    std::vector<FileEntry> entries;
    RuleSettings rules;
    RenameEngine engine;
    bool prefixed = false;  // where the runs left the files
};

// Previews and plans only read this one.
RenameFolder& previewFolder() {
    static RenameFolder f("preview");
    return f;
}

// Runs move these files to and fro.
RenameFolder& runFolder() {
    static RenameFolder f("run");
    return f;
}

void runPreview(benchmark::State& state, const RuleSettings& rules) {
    RenameFolder& f = previewFolder();
    for (auto _ : state) f.engine.preview(rules, f.entries);
    state.SetItemsProcessed(state.iterations() * FileCount);
}

// "IMG_#" with seven padded digits (IMG_0000001.JPG …, none of which
// exists): every name changes, so every entry's target is looked up.
void BM_PreviewTemplate(benchmark::State& state) {
    RuleSettings r;
    r.nameTemplate = L"IMG_#";
    r.padDigits = true;
    r.digits = 7;
    runPreview(state, r);
}
BENCHMARK(BM_PreviewTemplate)->Unit(benchmark::kMillisecond);

void BM_PreviewReplace(benchmark::State& state) {
    RuleSettings r;
    r.findText = L"IMG_";
    r.replaceText = L"photo-";
    runPreview(state, r);
}
BENCHMARK(BM_PreviewReplace)->Unit(benchmark::kMillisecond);

void BM_PreviewRegex(benchmark::State& state) {
    RuleSettings r;
    r.useRegex = true;
    r.findText = L"IMG_(\\d+)";
    r.replaceText = L"photo-$1";
    runPreview(state, r);
}
BENCHMARK(BM_PreviewRegex)->Unit(benchmark::kMillisecond);

// Several rules at once, the case policy included.
void BM_PreviewTemplateAndReplace(benchmark::State& state) {
    RuleSettings r;
    r.nameTemplate = L"trip_*_#";
    r.findText = L"IMG";
    r.replaceText = L"photo";
    r.casePolicy = CasePolicy::LowerExtension;
    runPreview(state, r);
}
BENCHMARK(BM_PreviewTemplateAndReplace)->Unit(benchmark::kMillisecond);

void BM_BuildPlan(benchmark::State& state) {
    RenameFolder& f = previewFolder();
    RuleSettings rules;
    rules.nameTemplate = L"trip_#";
    rules.digits = 6;
    std::vector<PlanItem> plan;
    for (auto _ : state) {
        plan = f.engine.buildPlan(rules, f.entries);
        benchmark::DoNotOptimize(plan.data());
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_BuildPlan)->Unit(benchmark::kMillisecond);

// The rule of the runs: "x_" in front of every name, then (the next run)
// no rule, which brings every file back to its name at intake.
void nextRunRules(RenameFolder& f) {
    f.prefixed = !f.prefixed;
    f.rules = RuleSettings{};
    f.rules.prefix = f.prefixed ? L"x_" : L"";
}

// A whole run back to back: the plan, then every item executed (no timer
// between the items).
void BM_FullRun(benchmark::State& state) {
    RenameFolder& f = runFolder();
    std::vector<PlanItem> plan;
    for (auto _ : state) {
        nextRunRules(f);
        plan = f.engine.buildPlan(f.rules, f.entries);
        if (f.execute(std::move(plan)) != FileCount) state.SkipWithError("not every file was renamed");
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_FullRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// The moves of a run alone; planning is not timed.
void BM_ExecuteRun(benchmark::State& state) {
    RenameFolder& f = runFolder();
    std::vector<PlanItem> plan;
    for (auto _ : state) {
        state.PauseTiming();
        nextRunRules(f);
        plan = f.engine.buildPlan(f.rules, f.entries);
        state.ResumeTiming();
        if (f.execute(std::move(plan)) != FileCount) state.SkipWithError("not every file was renamed");
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_ExecuteRun)->Unit(benchmark::kMillisecond)->Iterations(1);

int renameNoReplace(const char* from, const char* to) {
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */));
}

// The floor of a run: the two renameat2 calls per file that no run can do
// without, on full paths made before the clock starts.
void BM_RenameFloor(benchmark::State& state) {
    static const bench::CameraFolder folder("floor", FileCount);
    const std::string& root = folder.root;
    static bool prefixed = false;
    std::vector<std::string> plain, temp, moved;
    for (int k = 0; k < FileCount; ++k) {
        plain.push_back(root + "/" + bench::cameraName(k));
        temp.push_back(root + "/.~zv_tmp_1_" + std::to_string(k + 1));
        moved.push_back(root + "/x_" + bench::cameraName(k));
    }
    for (auto _ : state) {
        const auto& from = prefixed ? moved : plain;
        const auto& to = prefixed ? plain : moved;
        for (int k = 0; k < FileCount; ++k) {
            if (renameNoReplace(from[size_t(k)].c_str(), temp[size_t(k)].c_str()) != 0 ||
                renameNoReplace(temp[size_t(k)].c_str(), to[size_t(k)].c_str()) != 0) {
                state.SkipWithError("rename failed");
                break;
            }
        }
        prefixed = !prefixed;
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_RenameFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zv
