// The two-phase executor over real files: every failure leaves each file's
// content exactly once on disk, under its old name unless the case says not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include "engine_fixture.h"

namespace zv {
namespace {

using test::DiskList;

std::wstring moveText(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    return text + L"（" + from + L" → " + to + L"）";
}

std::wstring tempNameOf(const PlanItem& item) {
    return fileNameOf(item.tempPath, platformFileSystem().pathStyle());
}

TEST(Executor, RenamesThroughATemporaryNameInTheSameFolder) {
    DiskList l;
    l.add("sub/a.txt", "A");
    l.entries[0].index = 0;
    l.rules.findText = L"a";
    l.rules.replaceText = L"b";
    ASSERT_TRUE(l.build());
    std::vector<std::wstring> moves;
    l.fs.moveFault = [&](int, const std::wstring& from, const std::wstring& to) {
        moves.push_back(from + L">" + to);
        return std::optional<MoveError>();
    };
    EXPECT_EQ(l.execute(l.plan[0]), PlanStatus::Done);

    const PlanItem& item = l.plan[0];
    EXPECT_EQ(item.status, PlanStatus::Done);
    EXPECT_EQ(planItemText(item), L"");
    EXPECT_EQ(parentPath(item.tempPath, platformFileSystem().pathStyle()), l.dir.wat("sub"));
    EXPECT_TRUE(test::startsWith(tempNameOf(item), L".~zv_tmp_" + std::to_wstring(getpid()) + L"_"));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], item.source + L">" + item.tempPath);
    EXPECT_EQ(moves[1], item.tempPath + L">" + item.target);

    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"sub/b.txt", "A"}}));
    const FileEntry& e = l.entries[0];
    EXPECT_EQ(e.path, l.dir.wat("sub/b.txt"));
    EXPECT_EQ(e.renamedName, L"b.txt");
    EXPECT_TRUE(e.renamed);
    EXPECT_EQ(e.name, L"a.txt");  // the name at intake stays
    EXPECT_EQ(l.counters().renamed, 1);
    EXPECT_EQ(l.counters().failed + l.counters().skipped + l.counters().unchanged, 0);

    // Executing it again does nothing.
    EXPECT_EQ(l.execute(l.plan[0]), PlanStatus::Done);
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_EQ(l.counters().renamed, 1);
}

TEST(Executor, TemporaryNamesCountOnWithinTheProcess) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.prefix = L"x";
    l.run();
    const std::wstring first = tempNameOf(l.plan[0]), second = tempNameOf(l.plan[1]);
    const int n1 = std::stoi(wideToUtf8(first.substr(first.rfind(L'_') + 1)));
    EXPECT_EQ(second, L".~zv_tmp_" + std::to_wstring(getpid()) + L"_" + std::to_wstring(n1 + 1));
    l.rules.prefix = L"y";
    l.run();  // a second run goes on counting
    const std::wstring third = tempNameOf(l.plan[0]);
    EXPECT_EQ(third, L".~zv_tmp_" + std::to_wstring(getpid()) + L"_" + std::to_wstring(n1 + 2));
}

#ifndef _WIN32  // POSIX links, modes, pipes or users
// Run in a process of its own (the test starts the test program again), so
// the count starts from nothing.
TEST(Executor, FirstTemporaryNameOfAProcessEndsInOne) {
    if (std::getenv("TOLVANE_FRESH_PROCESS")) {
        DiskList l;
        l.add("a.txt");
        l.add("b.txt");
        l.rules.prefix = L"x";
        l.run();
        const std::wstring head = L".~zv_tmp_" + std::to_wstring(getpid()) + L"_";
        EXPECT_EQ(tempNameOf(l.plan[0]), head + L"1");
        EXPECT_EQ(tempNameOf(l.plan[1]), head + L"2");
        l.rules.prefix = L"y";
        l.run();
        EXPECT_EQ(tempNameOf(l.plan[0]), head + L"3");
        return;
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("TOLVANE_FRESH_PROCESS", "1", 1);
        execl("/proc/self/exe", "engine_tests", "--gtest_filter=Executor.FirstTemporaryNameOfAProcessEndsInOne",
              "--gtest_brief=1", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

TEST(Executor, SourceThatVanishedBeforeItsMove) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt", "B");
    l.rules.prefix = L"x";
    ASSERT_TRUE(l.build());
    ASSERT_EQ(unlink(l.dir.at("a.txt").c_str()), 0);
    l.executeAll();
    const PlanItem& item = l.plan[0];
    EXPECT_EQ(item.status, PlanStatus::Failed);
    EXPECT_EQ(planItemText(item), L"第一步失败：" + moveText(L"源文件不存在", item.source, item.tempPath));
    EXPECT_EQ(l.plan[1].status, PlanStatus::Done);  // a failure never stops the run
    EXPECT_FALSE(l.entries[0].renamed);
    EXPECT_EQ(l.entries[0].path, l.dir.wat("a.txt"));
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"xb.txt", "B"}}));
    EXPECT_EQ(l.counters().failed, 1);
    EXPECT_EQ(l.counters().renamed, 1);
}

TEST(Executor, TargetCreatedAfterThePlanIsRolledBack) {
    DiskList l;
    l.add("a.txt", "A");
    l.rules.prefix = L"x";
    ASSERT_TRUE(l.build());
    l.dir.write("xa.txt", "someone else's");
    const auto before = test::contents(l.dir);
    l.executeAll();
    const PlanItem& item = l.plan[0];
    EXPECT_EQ(item.status, PlanStatus::Failed);
    EXPECT_EQ(planItemText(item), L"第二步失败：" + moveText(L"目标文件已存在", item.tempPath, item.target) + L"；已回滚");
    EXPECT_TRUE(test::endsWith(planItemText(item), L"；已回滚"));
    EXPECT_EQ(l.dir.read("a.txt"), "A");
    EXPECT_EQ(l.dir.read("xa.txt"), "someone else's");
    EXPECT_EQ(test::contents(l.dir), before);
    EXPECT_TRUE(test::leftoverTemps(l.dir).empty());
    EXPECT_EQ(l.entries[0].path, l.dir.wat("a.txt"));
    EXPECT_EQ(l.counters().failed, 1);
}

TEST(Executor, SecondMoveAndRollBackBothFail) {
    DiskList l;
    l.add("a.txt", "A");
    l.rules.prefix = L"x";
    ASSERT_TRUE(l.build());
    l.dir.write("xa.txt", "someone else's");  // the second move fails for real
    l.fs.moveFault = [](int n, const std::wstring&, const std::wstring&) {
        return n == 3 ? std::optional<MoveError>(MoveError::AccessDenied) : std::nullopt;  // and so does the roll-back
    };
    const auto before = test::contents(l.dir);
    l.executeAll();
    const PlanItem& item = l.plan[0];
    EXPECT_EQ(l.fs.moves, 3);
    EXPECT_EQ(item.status, PlanStatus::Failed);
    // The text names the temporary path the file was left under.
    EXPECT_EQ(planItemText(item), L"第二步失败：" + moveText(L"目标文件已存在", item.tempPath, item.target));
    EXPECT_EQ(test::contents(l.dir), before);
    EXPECT_FALSE(l.dir.exists("a.txt"));
    const auto temps = test::leftoverTemps(l.dir);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(utf8ToWide(temps[0]), tempNameOf(item));
    EXPECT_EQ(l.dir.read(temps[0]), "A");
}

TEST(Executor, TemporaryNameAlreadyTaken) {
    DiskList l;
    l.add("a.txt", "A");
    l.add("b.txt", "B");
    l.rules.prefix = L"x";
    ASSERT_TRUE(l.build());
    l.execute(l.plan[0]);
    const std::wstring used = tempNameOf(l.plan[0]);
    const int n = std::stoi(wideToUtf8(used.substr(used.rfind(L'_') + 1)));
    const std::string next = ".~zv_tmp_" + std::to_string(getpid()) + "_" + std::to_string(n + 1);
    l.dir.write(next, "stray");
    l.execute(l.plan[1]);
    EXPECT_EQ(l.plan[1].status, PlanStatus::Failed);
    EXPECT_EQ(planItemText(l.plan[1]), L"第一步失败：" + moveText(L"目标文件已存在", l.plan[1].source, l.plan[1].tempPath));
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{
                                    {"xa.txt", "A"}, {"b.txt", "B"}, {next, "stray"}}));
}

TEST(Executor, FileInUse) {
    // Linux has no lock that stops a rename; the file layer's class for it is injected.
    DiskList l;
    l.add("a.txt", "A");
    l.rules.prefix = L"x";
    ASSERT_TRUE(l.build());
    l.fs.moveFault = [](int n, const std::wstring&, const std::wstring&) {
        return n == 1 ? std::optional<MoveError>(MoveError::InUse) : std::nullopt;
    };
    l.executeAll();
    EXPECT_EQ(planItemText(l.plan[0]), L"第一步失败：" + moveText(L"文件被其他程序占用", l.plan[0].source, l.plan[0].tempPath));
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"a.txt", "A"}}));
}

// A name longer than a folder takes is refused by the plan, with its length,
// before anything moves: 252 + ".txt" = 256 bytes, one more than Linux takes.
TEST(Executor, NameTooLongForTheFileSystemIsRefusedBeforeAnyMove) {
    DiskList l;
    l.add("a.txt", "A");
    l.rules.suffix = std::wstring(251, L'x');
    ASSERT_TRUE(l.build());
    const PlanItem& item = l.plan[0];
    ASSERT_EQ(item.status, PlanStatus::Failed);
    EXPECT_EQ(item.reason, PlanReason::InvalidTargetName);
    const PathStyle& style = l.fs.pathStyle();
    const std::wstring unit = style.namesCountBytes ? L" 字节" : L" 个字符";
    EXPECT_EQ(planItemText(item, style), L"名称过长：256" + unit + L"，最多 255");
    l.executeAll();
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"a.txt", "A"}}));
}

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(Executor, FolderThatMayNotBeWritten) {
    DiskList l;
    l.add("locked/a.txt", "A");
    l.rules.prefix = L"x";
    ASSERT_EQ(chmod(l.dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(l.dir.at("locked").c_str(), 0555), 0);
    const auto result = test::runAsNobody([&] {
        l.run();
        return std::to_string(int(l.plan[0].status)) + "|" + wideToUtf8(planItemText(l.plan[0])) + "|" +
               wideToUtf8(l.plan[0].source) + "|" + wideToUtf8(l.plan[0].tempPath);
    });
    ASSERT_TRUE(result.has_value());
    const size_t bar = result->find('|');
    EXPECT_EQ(result->substr(0, bar), std::to_string(int(PlanStatus::Failed)));
    const std::string rest = result->substr(bar + 1);
    const std::string message = rest.substr(0, rest.find('|'));
    const std::string paths = rest.substr(rest.find('|') + 1);
    const std::wstring source = utf8ToWide(paths.substr(0, paths.find('|')));
    const std::wstring temp = utf8ToWide(paths.substr(paths.find('|') + 1));
    EXPECT_EQ(source, l.dir.wat("locked/a.txt"));
    EXPECT_EQ(utf8ToWide(message), L"第一步失败：" + moveText(L"无写入权限或文件只读", source, temp));
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"locked/a.txt", "A"}}));
}
#endif

TEST(Executor, DecidedItemsAreOnlyCounted) {
    DiskList l;
    l.add("a.txt", "A");
    l.add("b.txt", "B");
    l.add("c.txt", "C");
    ASSERT_TRUE(l.build());
    l.plan[0].status = PlanStatus::Skipped;
    l.plan[0].reason = PlanReason::SkippedConflict;
    l.plan[1].status = PlanStatus::Unchanged;
    l.plan[2].status = PlanStatus::Failed;
    l.plan[2].reason = PlanReason::RulesFailed;
    l.plan[2].target = l.dir.wat("z.txt");
    std::vector<std::wstring> temps;
    for (const auto& item : l.plan) temps.push_back(item.tempPath);
    const auto before = l.dir.snapshot();
    EXPECT_EQ(l.execute(l.plan[0]), PlanStatus::Skipped);
    EXPECT_EQ(l.execute(l.plan[1]), PlanStatus::Unchanged);
    EXPECT_EQ(l.execute(l.plan[2]), PlanStatus::Failed);
    EXPECT_EQ(l.fs.moves, 0);
    EXPECT_EQ(l.dir.snapshot(), before);
    EXPECT_EQ(l.counters().skipped, 1);
    EXPECT_EQ(l.counters().unchanged, 1);
    EXPECT_EQ(l.counters().failed, 1);
    EXPECT_EQ(l.counters().renamed, 0);
    EXPECT_EQ(planItemText(l.plan[0]), L"命名冲突，已跳过");
    EXPECT_EQ(planItemText(l.plan[2]), L"规则计算失败");
    for (size_t i = 0; i < l.plan.size(); ++i) EXPECT_EQ(l.plan[i].tempPath, temps[i]);  // only read
}

TEST(Executor, SwapOfTwoNames) {
    // 1.txt → 2.txt and 2.txt → 1.txt: counting down from 2.
    const struct {
        ConflictPolicy policy;
        PlanStatus status;
        std::map<std::string, std::string> after;
    } cases[] = {
        {ConflictPolicy::Skip, PlanStatus::Skipped, {{"1.txt", "one"}, {"2.txt", "two"}}},
        {ConflictPolicy::AutoNumber, PlanStatus::Done, {{"2 (1).txt", "one"}, {"1 (1).txt", "two"}}},
    };
    for (const auto& c : cases) {
        DiskList l;
        l.add("1.txt", "one");
        l.add("2.txt", "two");
        l.rules.nameTemplate = L"#";
        l.rules.startNumber = 2;
        l.rules.step = -1;
        l.rules.padDigits = false;
        l.rules.conflictPolicy = c.policy;
        l.preview();
        EXPECT_EQ(l.rows[0].newName, L"2.txt");
        EXPECT_EQ(l.rows[1].newName, L"1.txt");
        l.run();
        EXPECT_EQ(l.plan[0].status, c.status);
        EXPECT_EQ(l.plan[1].status, c.status);
        EXPECT_EQ(l.dir.snapshot(), c.after);
        EXPECT_TRUE(test::leftoverTemps(l.dir).empty());
    }
}

}  // namespace
}  // namespace zv
