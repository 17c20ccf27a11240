// One run as one object: its steps, its counts, cancel, and the journal it
// keeps from before the first move until it ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/run.h"
#include "engine_fixture.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::DiskList;

// The journals in a state folder, by name.
std::vector<std::string> journalsIn(const test::TempDir& state) {
    std::vector<std::string> out;
    for (const auto& [name, content] : state.snapshot())
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".journal") == 0) out.push_back(name);
    return out;
}

TEST(Run, StepsReportEachEntryAndTheEndSettlesTheJournal) {
    DiskList l;
    test::TempDir state;
    l.add("a.txt", "A");
    l.add("b.txt", "B");
    l.add("keep.txt", "K");
    l.rules.useRegex = true;
    l.rules.findText = L"^[ab]$";
    l.rules.replaceText = L"x$&";
    ASSERT_TRUE(l.build());
    RenameRun run(l.fs, l.plan, state.wpath());
    ASSERT_EQ(run.startJournal(), RenameRun::JournalStart::Written);
    EXPECT_EQ(journalsIn(state).size(), 1u);  // on the disk before anything moves
    EXPECT_EQ(l.fs.moves, 0);

    std::vector<StepOutcome> steps;
    while (!run.over()) steps.push_back(run.step());
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].entryIndex, 0);
    EXPECT_EQ(steps[0].status, PlanStatus::Done);
    EXPECT_EQ(steps[0].target, l.dir.wat("xa.txt"));
    EXPECT_EQ(steps[1].target, l.dir.wat("xb.txt"));
    EXPECT_EQ(steps[2].status, PlanStatus::Unchanged);
    EXPECT_EQ(steps[2].target, L"");
    EXPECT_EQ(run.step().entryIndex, -1);  // over: nothing more happens
    EXPECT_EQ(run.done(), 3);
    EXPECT_EQ(run.remaining(), 0);
    EXPECT_EQ(run.counters().renamed, 2);
    EXPECT_EQ(run.counters().unchanged, 1);

    EXPECT_TRUE(run.finish().empty());
    EXPECT_TRUE(state.snapshot().empty());  // journal, folder list and lock file gone
    EXPECT_TRUE(run.finish().empty());      // a second end changes nothing
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"xa.txt", "A"}, {"xb.txt", "B"}, {"keep.txt", "K"}}));
}

TEST(Run, CancelStopsAtTheNextStepAndCountsOnlyWhatWasDone) {
    DiskList l;
    test::TempDir state;
    for (const char* n : {"1.txt", "2.txt", "3.txt", "4.txt"}) l.add(n);
    l.rules.prefix = L"p_";
    ASSERT_TRUE(l.build());
    RenameRun run(l.fs, l.plan, state.wpath());
    ASSERT_EQ(run.startJournal(), RenameRun::JournalStart::Written);
    run.step();
    run.cancel();
    EXPECT_TRUE(run.over());
    EXPECT_EQ(run.step().entryIndex, -1);
    EXPECT_TRUE(run.cancelled());
    EXPECT_EQ(run.done(), 1);
    EXPECT_EQ(run.remaining(), 3);
    EXPECT_EQ(run.counters().renamed, 1);
    EXPECT_EQ(run.counters().failed + run.counters().skipped + run.counters().unchanged, 0);
    EXPECT_TRUE(run.finish().empty());
    EXPECT_TRUE(state.snapshot().empty());
    EXPECT_EQ(run.plan()[1].status, PlanStatus::Pending);
    EXPECT_TRUE(l.dir.exists("p_1.txt"));
    EXPECT_TRUE(l.dir.exists("2.txt"));
}

// The journal cannot be written: nothing of it is left in the state folder
// (no journal, no folder list, no lock file), so a later start has nothing
// to take for a crashed run.
TEST(Run, AJournalTheDiskRefusesLeavesNothingBehind) {
    struct Case {
        const char* what;
        const wchar_t* refused;  // the end of the path whose write fails
    };
    const Case cases[] = {{"the folder list", L".journal.folders"}, {"the journal", L".journal"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskList l;
        test::TempDir state;
        l.add("a.txt");
        l.rules.prefix = L"p_";
        ASSERT_TRUE(l.build());
        const std::wstring tail = c.refused;
        l.fs.writeFault = [&](const std::wstring& path) {
            return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
        };
        RenameRun run(l.fs, l.plan, state.wpath());
        EXPECT_EQ(run.startJournal(), RenameRun::JournalStart::Failed);
        EXPECT_TRUE(state.snapshot().empty());
        EXPECT_EQ(run.journalPath(), L"");
        // The run may still go on, without a journal, if the user says so.
        while (!run.over()) run.step();
        EXPECT_EQ(run.counters().renamed, 1);
        EXPECT_TRUE(run.finish().empty());
        EXPECT_TRUE(state.snapshot().empty());
    }
}

TEST(Run, NothingToMoveNeedsNoJournal) {
    DiskList l;
    test::TempDir state;
    l.add("a.txt");
    ASSERT_TRUE(l.build());
    RenameRun run(l.fs, l.plan, state.wpath());
    EXPECT_EQ(run.startJournal(), RenameRun::JournalStart::NotNeeded);
    EXPECT_TRUE(state.snapshot().empty());
}

// A run whose second move fails and cannot go back leaves the file under
// its temporary name: that entry alone stays in the journal, with its lock.
TEST(Run, AFileLeftUnderItsTemporaryNameKeepsItsEntry) {
    DiskList l;
    test::TempDir state;
    l.add("a.txt", "A");
    l.add("b.txt", "B");
    l.rules.prefix = L"p_";
    ASSERT_TRUE(l.build());
    const std::wstring stuck = l.plan[0].tempPath;
    l.fs.moveFault = [&](int, const std::wstring& from, const std::wstring&) {
        return from == stuck ? std::optional<MoveError>(MoveError::AccessDenied) : std::nullopt;
    };
    RenameRun run(l.fs, l.plan, state.wpath());
    ASSERT_EQ(run.startJournal(), RenameRun::JournalStart::Written);
    const std::wstring journal = run.journalPath();
    while (!run.over()) run.step();
    EXPECT_EQ(run.plan()[0].reason, PlanReason::SecondMoveFailed);
    EXPECT_FALSE(run.plan()[0].rolledBack);
    const std::vector<JournalEntry> left = run.finish();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].tempPath, stuck);
    std::string bytes;
    RunJournal kept;
    ASSERT_TRUE(platformFileSystem().readWholeFile(journal, bytes));
    ASSERT_TRUE(decodeJournal(bytes, kept));
    ASSERT_EQ(kept.entries.size(), 1u);
    EXPECT_EQ(kept.entries[0].tempPath, stuck);
    EXPECT_EQ(platformFileSystem().status(journal + L".lock"), PathKind::File);
}

}  // namespace
}  // namespace zv
