// How long one name takes when the find field holds a runaway pattern: the
// classic short one, and long ones (whose cost must not grow with the
// pattern). The preview pays this once per file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/naming.h"

namespace zv {
namespace {

void BM_RunawayPattern(benchmark::State& state) {
    const std::wstring name(255, L'a');
    const std::wstring pattern = L"(a*)*b" + std::wstring(size_t(state.range(0)), L'c');
    for (auto _ : state) benchmark::DoNotOptimize(replaceInName(name, {pattern, L"x", false, false, true}));
    state.SetLabel("pattern of " + std::to_string(pattern.size()) + " units, name of 255");
}
BENCHMARK(BM_RunawayPattern)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// An ordinary pattern on the same name, for scale.
void BM_OrdinaryPattern(benchmark::State& state) {
    const std::wstring name = std::wstring(120, L'a') + L"_2024-01-05_" + std::wstring(120, L'b');
    for (auto _ : state)
        benchmark::DoNotOptimize(replaceInName(name, {L"(\\d+)-(\\d+)-(\\d+)", L"$3.$2.$1", false, false, true}));
}
BENCHMARK(BM_OrdinaryPattern)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Ordinary patterns over 10 000 ordinary names, as the preview runs them on
// every keystroke: camera files, dated and Chinese names with spaces.
const std::vector<std::wstring>& ordinaryNames() {
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> v;
        for (int k = 0; k < 10000; ++k) {
            const std::wstring n = std::to_wstring(k);
            switch (k % 4) {
            case 0: v.push_back(L"IMG_" + n + L".JPG"); break;
            case 1: v.push_back(L"2024-05-" + std::to_wstring(10 + k % 20) + L" holiday photo " + n + L".jpg"); break;
            case 2: v.push_back(L"照片 " + n + L" 北京旅行.png"); break;
            default: v.push_back(L"Report_final (" + n + L") copy.docx"); break;
            }
        }
        return v;
    }();
    return names;
}

struct OrdinaryPattern {
    const wchar_t* find;
    const wchar_t* replacement;
    bool ignoreCase;
};

const OrdinaryPattern kOrdinary[] = {
    {L"IMG_(\\d+)", L"photo-$1", false},
    {L"(\\d{4})-(\\d{2})-(\\d{2})", L"$3.$2.$1", false},
    {L"[\\u4e00-\\u9fa5]+", L"", false},
    {L"\\s+", L"_", false},
    {L"photo|copy", L"x", true},
    {L"^(.*)\\.(jpe?g|png)$", L"$1_small.$2", true},
};

void BM_OrdinaryPatternOverNames(benchmark::State& state) {
    const OrdinaryPattern& p = kOrdinary[state.range(0)];
    const auto& names = ordinaryNames();
    for (auto _ : state) {
        RegexCache cache;
        for (const auto& name : names)
            benchmark::DoNotOptimize(replaceInName(name, {p.find, p.replacement, p.ignoreCase, false, true}, &cache));
    }
    std::string label;
    for (const wchar_t* c = p.find; *c; ++c) label.push_back(*c < 0x80 ? char(*c) : '?');
    state.SetLabel(label + " over 10 000 names");
}
BENCHMARK(BM_OrdinaryPatternOverNames)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
