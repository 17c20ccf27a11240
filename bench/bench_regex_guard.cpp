// How long one name takes when the find field holds a runaway pattern: the
// classic short one, and long ones (whose cost must not grow with the
// pattern). The preview pays this once per file.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/naming.h"

namespace zv {
namespace {

void BM_RunawayPattern(benchmark::State& state) {
    const std::wstring name(255, L'a');
    const std::wstring pattern = L"(a*)*b" + std::wstring(size_t(state.range(0)), L'c');
    for (auto _ : state) benchmark::DoNotOptimize(replaceInName(name, pattern, L"x", false, false, true));
    state.SetLabel("pattern of " + std::to_string(pattern.size()) + " units, name of 255");
}
BENCHMARK(BM_RunawayPattern)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// An ordinary pattern on the same name, for scale.
void BM_OrdinaryPattern(benchmark::State& state) {
    const std::wstring name = std::wstring(120, L'a') + L"_2024-01-05_" + std::wstring(120, L'b');
    for (auto _ : state)
        benchmark::DoNotOptimize(replaceInName(name, L"(\\d+)-(\\d+)-(\\d+)", L"$3.$2.$1", false, false, true));
}
BENCHMARK(BM_OrdinaryPattern)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv
