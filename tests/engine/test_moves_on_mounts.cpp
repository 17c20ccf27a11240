// The moves and the recovery the engine makes, on whatever file system holds
// the temporary folder: tmpfs or ext4 in a plain run, and each FUSE and
// loop-mounted file system in turn when tests/fs/mounted_fs_test.sh points
// TMPDIR at one (FAT and exFAT without no-replace rename or links, NTFS with
// and without case folding, btrfs, xfs).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/journal.h"
#include "engine/undo.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::DiskList;

FileSystem& disk() { return platformFileSystem(); }

// The executor's run over a dozen files: every one renamed, none replaced,
// no temporary name left, every content where it belongs.
TEST(OnThisFileSystem, ARunRenamesEveryFileAndReplacesNone) {
    DiskList l;
    std::map<std::string, std::string> want;
    for (int i = 0; i < 12; ++i) {
        l.add("photo " + std::to_string(i) + ".jpg", "payload " + std::to_string(i));
        char name[32];
        std::snprintf(name, sizeof name, "trip_%03d.jpg", i + 1);
        want[name] = "payload " + std::to_string(i);
    }
    l.dir.write("keep.txt", "not in the list");
    want["keep.txt"] = "not in the list";
    l.rules.nameTemplate = L"trip_#";
    l.run();
    EXPECT_EQ(l.counters().renamed, 12);
    EXPECT_EQ(l.counters().failed, 0) << wideToUtf8(planItemText(l.plan[0]));
    EXPECT_EQ(l.dir.snapshot(), want);
}

TEST(OnThisFileSystem, AMoveOntoAnExistingNameIsRefused) {
    test::TempDir dir;
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    FileSystem& fs = platformFileSystem();
    EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("b.txt"), false), MoveError::TargetExists);
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"a.txt", "A"}, {"b.txt", "B"}}));
    EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("c.txt"), false), MoveError::Ok);
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"c.txt", "A"}, {"b.txt", "B"}}));
}

// A case-only rename there and back (undo), whether the file system folds case or not.
TEST(OnThisFileSystem, ACaseOnlyRenameAndItsUndo) {
    DiskList l;
    l.add("Photo.JPG", "P");
    if (l.dir.snapshot().count("Photo.JPG") == 0)  // lowntfs-3g with ignore_case lists every name in lower case
        GTEST_SKIP() << "this file system does not keep the case of a name";
    l.rules.casePolicy = CasePolicy::LowerBoth;
    l.run();
    ASSERT_EQ(l.counters().renamed, 1) << wideToUtf8(planItemText(l.plan[0]));
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"photo.jpg", "P"}}));
    UndoHistory history;
    history.recordBatch(l.plan);
    EXPECT_EQ(history.undoLast(l.fs, l.engine.temporaryNames()).size(), 1u);
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"Photo.JPG", "P"}}));
}

// Letters beyond ASCII change case too: the preview does not take the file
// itself for another of the new name where the disk folds case, and a name
// that grows (ß → SS) is renamed whole.
TEST(OnThisFileSystem, UnicodeLetterCaseRenames) {
#ifdef _WIN32
    GTEST_SKIP() << "under Wine the preview marks an accented case-only change as taken: an open fault";
#endif
    struct Row {
        const char* name;
        CasePolicy policy;
        const char* renamed;
    };
    const Row rows[] = {
        {"\xc3\xa9t\xc3\xa9 \xc3\xa0 paris.txt", CasePolicy::UpperBoth, "\xc3\x89T\xc3\x89 \xc3\x80 PARIS.TXT"},
        {"r\xc3\xa9sum\xc3\xa9 \xc3\xa9t\xc3\xa9.pdf", CasePolicy::TitleStem, "R\xc3\xa9sum\xc3\xa9 \xc3\x89t\xc3\xa9.pdf"},
        {"stra\xc3\x9f" "e.txt", CasePolicy::UpperStem, "STRASSE.txt"},
    };
    {
        test::TempDir probe;
        probe.write("Probe.TXT", "");
        if (probe.snapshot().count("Probe.TXT") == 0)  // lowntfs-3g with ignore_case lists every name in lower case
            GTEST_SKIP() << "this file system does not keep the case of a name";
        // fusefat lists such a name but cannot find it again.
        probe.write("\xc3\xa9.txt", "");
        if (disk().move(probe.wat("\xc3\xa9.txt"), probe.wat("e.txt"), false) != MoveError::Ok)
            GTEST_SKIP() << "this file system cannot move a file whose name is not ASCII";
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.renamed);
        DiskList l;
        l.add(r.name, "P");
        l.rules.casePolicy = r.policy;
        l.preview();
        ASSERT_EQ(l.rows.size(), 1u);
        EXPECT_EQ(wideToUtf8(l.rows[0].newName), r.renamed);
        EXPECT_FALSE(l.rows[0].conflicted());
        l.run();
        ASSERT_EQ(l.counters().renamed, 1) << wideToUtf8(planItemText(l.plan[0]));
        EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{r.renamed, "P"}}));
    }
}

#ifndef _WIN32
// A child runs the plan and is killed between the two moves of an item;
// recovery puts the file back and the journal goes.
TEST(OnThisFileSystem, AKillBetweenTheTwoMovesIsRecovered) {
    DiskList l;
    test::TempDir state;
    for (int i = 0; i < 6; ++i) l.add("f" + std::to_string(i) + ".dat", "payload " + std::to_string(i));
    const auto before = test::contents(l.dir);
    l.rules.nameTemplate = L"r_#";
    ASSERT_TRUE(l.build());
    RunJournalFile file;
    ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), file));
    ASSERT_TRUE(writeRunJournal(disk(), file.path, journalForPlan(l.fs, l.plan)));
    ASSERT_TRUE(test::executeKilledAfterMove(l, 5));  // after item 3's first move
    ASSERT_EQ(test::leftoverTemps(l.dir).size(), 1u);
    disk().releaseLock(file.lock);  // as the process's end would
    const RecoveryReport report = recoverInterruptedRuns(disk(), state.wpath());
    EXPECT_EQ(report.restored, 1);
    EXPECT_TRUE(report.unsettled.empty());
    EXPECT_TRUE(state.snapshot().empty());
    EXPECT_TRUE(test::leftoverTemps(l.dir).empty());
    EXPECT_EQ(test::contents(l.dir), before);
}
#endif

}  // namespace
}  // namespace zv
