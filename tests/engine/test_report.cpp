// The texts the engine forms of what it did.
#include <gtest/gtest.h>

#include <string>

#include "engine/report.h"

namespace zv {
namespace {

TEST(Report, RunSummary) {
    EXPECT_EQ(runSummaryText(RunCounters{3, 1, 0, 2}), L"重命名完成: ok=3 skip=1 fail=0");
    EXPECT_EQ(runSummaryText(RunCounters{0, 0, 12, 0}), L"重命名完成: ok=0 skip=0 fail=12");
}

}  // namespace
}  // namespace zv
