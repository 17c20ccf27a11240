// The rename log: the ring of newest records and the optional UTF-16LE file.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::TempDir;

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

TEST(RenameLog, SharedIsOneInstance) { EXPECT_EQ(&RenameLog::shared(), &RenameLog::shared()); }

std::string utf16le(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

TEST(RenameLog, FileIsUtf16LittleEndianLinesAppended) {
    TempDir dir;
    dir.write("rename.log", utf16le(L"earlier\r\n"));
    RenameLog log;
    log.setLogFile(&platformFileSystem(), dir.wat("rename.log"));
    log.write(0, runSummaryText(RunCounters{3, 1, 0, 2}));
    log.write(1, L"撤销失败：/d/\xD834\xDD1E.txt");  // a surrogate pair, as names hold it
    EXPECT_EQ(dir.read("rename.log"),
              utf16le(L"earlier\r\n重命名完成: ok=3 skip=1 fail=0\r\n撤销失败：/d/\xD834\xDD1E.txt\r\n"));
    EXPECT_EQ(log.count(), 2u);
}

TEST(RenameLog, NoPathNoFile) {
    TempDir dir;
    test::ScriptedFileSystem fs(platformFileSystem());
    RenameLog log;
    log.write(0, L"memory only");
    log.setLogFile(&fs, L"");
    log.write(0, L"memory only");
    EXPECT_TRUE(dir.snapshot().empty());
    EXPECT_EQ(log.count(), 2u);
}

TEST(RenameLog, FileThatCannotBeWrittenIsIgnored) {
    TempDir dir;
    RenameLog log;
    log.setLogFile(&platformFileSystem(), dir.wat("missing-folder/rename.log"));
    log.write(0, L"kept in memory");
    EXPECT_EQ(log.records().back().text, L"kept in memory");
    EXPECT_FALSE(dir.exists("missing-folder"));
}

TEST(RenameLog, RunSummary) {
    EXPECT_EQ(runSummaryText(RunCounters{3, 1, 0, 2}), L"重命名完成: ok=3 skip=1 fail=0");
    EXPECT_EQ(runSummaryText(RunCounters{0, 0, 12, 0}), L"重命名完成: ok=0 skip=0 fail=12");
}

}  // namespace
}  // namespace zv
