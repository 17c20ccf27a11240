// The rename log: the ring of newest records and the run summary line.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/report.h"

namespace zv {
namespace {

// 4100 writes overrun the 4096 slots by four, so head wraps to 4, r0 to r3 are overwritten, and
// records() runs oldest first from r4 to r4099.
TEST(RenameLog, RingKeepsTheNewest4096) {
    RenameLog log;
    EXPECT_EQ(log.count(), 0u);
    EXPECT_TRUE(log.records().empty());
    for (int i = 0; i < 4100; ++i) log.write(i % 2, L"r" + std::to_wstring(i));
    EXPECT_EQ(log.head(), 4u);
    EXPECT_EQ(log.count(), 4096u);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 4096u);
    EXPECT_EQ(records.front().text, L"r4");
    EXPECT_EQ(records.front().level, 0);
    EXPECT_EQ(records.back().text, L"r4099");
    EXPECT_EQ(records.back().level, 1);
}

// Compares addresses, not contents: both calls must return the same object.
TEST(RenameLog, SharedIsOneInstance) { EXPECT_EQ(&RenameLog::shared(), &RenameLog::shared()); }

// The fourth counter, 2 in the first case, does not appear in the line.
TEST(RenameLog, RunSummary) {
    EXPECT_EQ(runSummaryText(RunCounters{3, 1, 0, 2}), L"重命名完成: ok=3 skip=1 fail=0");
    EXPECT_EQ(runSummaryText(RunCounters{0, 0, 12, 0}), L"重命名完成: ok=0 skip=0 fail=12");
}

}  // namespace
}  // namespace zv
