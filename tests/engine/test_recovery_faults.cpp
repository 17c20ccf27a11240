// Recovery after a crash against the ways a hostile tester found to lose or
// hide a file: temporary names that are taken, journals that are damaged,
// another volume at a folder's path, listings that fail, empty files that
// held a name, file systems that cannot tell two names of one file apart,
// and pipes in the state folder. After each, one invariant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/journal.h"
#include "engine/report.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::DiskList;
using test::InterruptedRun;
using test::plannedNames;
using test::TempDir;

FileSystem& disk() { return platformFileSystem(); }

// What the user was told: every box text of one recovery.
std::wstring toldBy(const RecoveryReport& r, FileSystem& fs) {
    return leftoverNotice(r.unsettled, r.unreachable, fs) + L"\n" + damageNotice(r);
}

// The invariant after every scenario: each file's content exists exactly
// once, under its old name, its planned name, or a temporary name the user
// was told by name; nothing else appeared (no empty file of ours, no copy).
// `before` maps each name to its content, `planned` each name to its new one.
void expectEveryFileOnce(const TempDir& dir, const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& planned, const std::wstring& told) {
    const auto after = dir.snapshot();
    std::map<std::string, int> seen;
    for (const auto& [name, content] : after) {
        const bool temporary = name.find(".~zv_tmp_") != std::string::npos;
        bool belongs = false;
        for (const auto& [old, was] : before) {
            if (was != content) continue;
            const auto plan = planned.find(old);
            if (name == old || (plan != planned.end() && name == plan->second) ||
                (temporary && told.find(dir.wat(name)) != std::wstring::npos)) {
                ++seen[old];
                belongs = true;
                break;
            }
        }
        EXPECT_TRUE(belongs) << "a file that is no one's, or under a name nobody was told of: " << name << " = '"
                             << content << "'";
    }
    for (const auto& [old, was] : before) EXPECT_EQ(seen[old], 1) << old << " is there " << seen[old] << " times";
}

// Writes the journal into the state folder as a run would, under a name of
// a run that is over.
std::wstring keepJournal(const TempDir& state, const RunJournal& j, const std::string& name = "run-5-ab.journal") {
    const std::wstring path = state.wat(name);
    EXPECT_TRUE(writeRunJournal(disk(), path, j));
    return path;
}

// ------------------------------------------------------------ taken names

// A file left under a temporary name by a run in a PID namespace is added
// to a new run whose process has the same id: the plan's first temporary
// name would be the file's own. It is passed over, the file is renamed, and
// nothing is recorded, removed or restored.
TEST(TakenTemporaryNames, TheFileItselfUnderTheNextNameIsRenamedNotLost) {
    DiskList l;
    TempDir state;
    const std::string own = wideToUtf8(l.engine.temporaryNames().upcomingName(1));
    l.add(own, "left under a temporary name");
    l.add("b.txt", "B");
    l.rules.nameTemplate = L"new_#";
    const auto before = l.dir.snapshot();
    ASSERT_TRUE(l.build());
    for (const PlanItem& item : l.plan) {
        EXPECT_NE(item.tempPath, l.dir.wat(own));
        EXPECT_EQ(disk().status(item.tempPath), PathKind::Missing);
    }
    RunJournalFile file;
    ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), file));
    ASSERT_TRUE(writeRunJournal(disk(), file.path, journalForPlan(l.fs, l.plan)));
    l.executeAll();
    EXPECT_EQ(l.plan[0].status, PlanStatus::Done) << wideToUtf8(planItemText(l.plan[0]));
    EXPECT_EQ(l.plan[1].status, PlanStatus::Done);
    // Killed right here: the next start finds nothing to do.
    const std::wstring path = file.path;
    disk().releaseLock(file.lock);
    const RecoveryReport r = recoverInterruptedRuns(l.fs, state.wpath());
    EXPECT_EQ(r.restored + r.completed + r.notRestored, 0);
    EXPECT_FALSE(r.anythingToTell());
    expectEveryFileOnce(l.dir, before, plannedNames(l), toldBy(r, disk()));
    EXPECT_EQ(disk().status(path), PathKind::Missing);
}

// The temporary name is taken after the plan was made (another leftover
// file appears there): the first move is refused, nothing moves, the item is
// settled, and a later start gives that other file no name of this item's.
TEST(TakenTemporaryNames, ANameTakenAfterThePlanMovesNothingAndIsNeverRecovered) {
    DiskList l;
    TempDir state;
    l.add("a.txt", "A");
    l.add("b.txt", "B");
    l.rules.nameTemplate = L"new_#";
    ASSERT_TRUE(l.build());
    l.dir.write(wideToUtf8(fileNameOf(l.plan[0].tempPath, disk().pathStyle())), "someone else's leftover");
    const auto before = l.dir.snapshot();
    RunJournalFile file;
    ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), file));
    ASSERT_TRUE(writeRunJournal(disk(), file.path, journalForPlan(l.fs, l.plan)));

    EXPECT_EQ(l.execute(l.plan[0]), PlanStatus::Failed);
    EXPECT_FALSE(l.plan[0].mayBeUnderTemporaryName);
    EXPECT_TRUE(test::startsWith(planItemText(l.plan[0]), text::FirstMoveFailed + std::wstring(text::MoveTargetExists)));
    ASSERT_TRUE(noteUntouched(disk(), file.path, l.plan[0].tempPath));
    EXPECT_EQ(l.execute(l.plan[1]), PlanStatus::Done);
    // Killed before the run's end.
    disk().releaseLock(file.lock);
    const RecoveryReport r = recoverInterruptedRuns(l.fs, state.wpath());
    EXPECT_EQ(r.restored + r.completed + r.notRestored, 0);
    EXPECT_TRUE(r.unsettled.empty());
    EXPECT_EQ(l.dir.read("a.txt"), "A");
    EXPECT_EQ(disk().status(l.plan[0].target), PathKind::Missing);
    expectEveryFileOnce(l.dir, before, plannedNames(l), toldBy(r, disk()));
    EXPECT_TRUE(state.snapshot().empty());
}

// A hand-written journal whose temporary name is the source or the target
// itself: recovery neither moves nor removes that file.
TEST(TakenTemporaryNames, RecoveryNeverActsOnAnEntryWhoseTemporaryNameIsARealName) {
    TempDir dir;
    dir.write(".~zv_tmp_2_1", "the user's file");
    dir.write(".~zv_tmp_2_2", "another");
    RunJournal j;
    j.entries = {{dir.wat(".~zv_tmp_2_1"), dir.wat(".~zv_tmp_2_1"), dir.wat("new.txt")},
                 {dir.wat("x.txt"), dir.wat(".~zv_tmp_2_2"), dir.wat(".~ZV_TMP_2_2")}};
    const RecoveryReport r = recoverJournal(disk(), j);
    EXPECT_EQ(r.restored + r.completed + r.notRestored, 0);
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{".~zv_tmp_2_1", "the user's file"},
                                                                  {".~zv_tmp_2_2", "another"}}));
}

// ------------------------------------------------------------ damaged journals

// A journal that cannot be read whole is kept, acted on as far as it was
// read, and the box names it and the files under temporary names in its
// folders, from its own folder records or from the list beside it.
TEST(DamagedJournals, AreNamedWithTheFilesLeftInTheirFolders) {
    struct Case {
        const char* label;
        std::function<std::string(const std::string&)> damage;
        bool entriesReadable;  // the cut item's entry is still read: it is restored
    };
    const std::vector<Case> cases = {
        {"empty", [](const std::string&) { return std::string(); }, false},
        {"garbage", [](const std::string& b) { return std::string(b.size(), '\x5a'); }, false},
        {"header", [](const std::string& b) { std::string d = b; d[12] ^= 1; return d; }, false},
        {"cut in the folder record", [](const std::string& b) { return b.substr(0, 30); }, false},
        {"checksum of the last entry",
         [](const std::string& b) { std::string d = b; d[d.size() - 20] ^= 0x40; return d; }, true},
        {"cut before the end", [](const std::string& b) { return b.substr(0, b.size() - 5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Three files; the first is renamed, the second cut between its moves.
        InterruptedRun run({"a.txt", "b.txt", "c.txt"}, 1);
        TempDir state;
        const std::wstring path = keepJournal(state, run.journal);
        std::string bytes;
        ASSERT_TRUE(disk().readWholeFile(path, bytes));
        const std::string damaged = c.damage(bytes);
        ASSERT_TRUE(disk().writeWholeFile(path, damaged.data(), damaged.size()));

        const RecoveryReport r = recoverInterruptedRuns(run.l.fs, state.wpath());
        ASSERT_EQ(r.damaged.size(), 1u);
        EXPECT_EQ(r.damaged[0].path, path);
        EXPECT_TRUE(r.anythingToTell());
        const std::wstring told = toldBy(r, disk());
        EXPECT_NE(told.find(path), std::wstring::npos);
        if (c.entriesReadable) {
            EXPECT_EQ(r.restored, 1);
            EXPECT_TRUE(r.damaged[0].temporaryFiles.empty());
            // Nothing is left to look for: kept aside, not read again.
            EXPECT_TRUE(r.damaged[0].setAside);
            EXPECT_TRUE(state.exists("run-5-ab.journal.damaged"));
        } else {
            EXPECT_EQ(r.restored, 0);
            EXPECT_EQ(r.damaged[0].temporaryFiles, std::vector<std::wstring>{run.cut(1).tempPath});
            EXPECT_NE(told.find(run.cut(1).tempPath), std::wstring::npos);
            EXPECT_TRUE(state.exists("run-5-ab.journal"));
            std::string still;
            ASSERT_TRUE(disk().readWholeFile(path, still));
            EXPECT_EQ(still, damaged);  // never rewritten
            // A later start says it again.
            EXPECT_EQ(recoverInterruptedRuns(run.l.fs, state.wpath()).damaged.size(), 1u);
        }
        expectEveryFileOnce(run.l.dir, run.files, run.planned, told);
    }
}

// Neither the journal nor the folder list beside it can be read: the box
// still says so, and where to look.
TEST(DamagedJournals, WithoutAnyFolderKnownTheBoxSaysWhereToLook) {
    TempDir state;
    state.write("run-9-cd.journal", "not a journal at all");
    const RecoveryReport r = recoverInterruptedRuns(disk(), state.wpath());
    ASSERT_EQ(r.damaged.size(), 1u);
    EXPECT_TRUE(r.damaged[0].noFolders);
    EXPECT_NE(damageNotice(r).find(text::DamagedJournalNoFolders), std::wstring::npos);
    EXPECT_TRUE(state.exists("run-9-cd.journal"));
}

// ------------------------------------------------------------ another volume

// Card A is cut mid-run; card B is mounted at the same path. The folder there
// is not the run's: its entries are kept and the folder named, never settled
// because no temporary name is found. When card A is back they are settled.
TEST(AnotherVolume, AtTheFolderPathKeepsTheEntriesUntilTheRightOneIsBack) {
    InterruptedRun run({"a.txt", "b.txt"}, 0);
    TempDir state;
    ASSERT_FALSE(run.journal.folders.empty());
    ASSERT_FALSE(run.journal.folders[0].identity.empty());
    const std::wstring path = keepJournal(state, run.journal);
    // Card B: the same path, another folder, and no temporary name in it.
    const std::wstring tempName = fileNameOf(run.cut(0).tempPath, disk().pathStyle());
    run.l.fs.folderIds[run.l.dir.wpath()] = "fsid:another-card:2";
    run.l.fs.listings[run.l.dir.wpath()] = {};

    const RecoveryReport swapped = recoverInterruptedRuns(run.l.fs, state.wpath());
    EXPECT_EQ(swapped.restored, 0);
    EXPECT_EQ(swapped.unreachable, std::vector<std::wstring>{run.l.dir.wpath()});
    EXPECT_EQ(swapped.unsettled.size(), 2u);
    EXPECT_TRUE(state.exists("run-5-ab.journal"));
    EXPECT_NE(leftoverNotice(swapped.unsettled, swapped.unreachable, disk()).find(run.l.dir.wpath()),
              std::wstring::npos);

    // Card A again.
    run.l.fs.folderIds.clear();
    run.l.fs.listings.clear();
    const RecoveryReport back = recoverInterruptedRuns(run.l.fs, state.wpath());
    EXPECT_EQ(back.restored, 1);
    EXPECT_TRUE(back.unsettled.empty());
    EXPECT_EQ(disk().status(path), PathKind::Missing);
    EXPECT_TRUE(state.snapshot().empty());
    expectEveryFileOnce(run.l.dir, run.files, run.planned, L"");
    (void)tempName;
}

// A folder whose listing fails is unreachable, not empty.
TEST(FailingListings, AFolderThatCannotBeListedKeepsItsEntries) {
    InterruptedRun run({"a.txt", "b.txt"}, 0);
    TempDir state;
    keepJournal(state, run.journal);
    run.l.fs.unlistable.insert(run.l.dir.wpath());
    const RecoveryReport failing = recoverInterruptedRuns(run.l.fs, state.wpath());
    EXPECT_EQ(failing.unreachable, std::vector<std::wstring>{run.l.dir.wpath()});
    EXPECT_TRUE(state.exists("run-5-ab.journal"));
    run.l.fs.unlistable.clear();
    EXPECT_EQ(recoverInterruptedRuns(run.l.fs, state.wpath()).restored, 1);
    EXPECT_TRUE(state.snapshot().empty());
    expectEveryFileOnce(run.l.dir, run.files, run.planned, L"");
}

// ------------------------------------------------------------ reservations

// On a file system with neither a no-replace rename nor links, a move first
// makes its target as an empty file. Killed between that and the rename,
// the empty file is recognised by the journal's note and removed; the file
// goes back; nothing empty is left and nothing moves onto a reservation.
TEST(Reservations, AnEmptyFileMadeToHoldANameIsRemovedAndNeverMovedOn) {
    enum Cut { FirstMove, SecondMove, RecoveryOwnMove };
    for (const Cut cut : {FirstMove, SecondMove, RecoveryOwnMove}) {
        SCOPED_TRACE(int(cut));
        InterruptedRun run({"a.txt", "b.txt"}, 0);  // a.txt under its temporary name
        const JournalEntry e = run.cut(0);
        TempDir state;
        RunJournal j = run.journal;
        const auto makeEmpty = [](const std::wstring& p) { return disk().writeWholeFile(p, "", 0); };
        if (cut == FirstMove) {
            // a.txt never left; its temporary name is the empty reservation.
            ASSERT_EQ(disk().move(e.tempPath, e.source, false), MoveError::Ok);
            ASSERT_TRUE(makeEmpty(e.tempPath));
            j.reservations.push_back({e.source, e.tempPath});
        } else if (cut == SecondMove) {
            ASSERT_TRUE(makeEmpty(e.target));
            j.reservations.push_back({e.source, e.tempPath});
            j.reservations.push_back({e.tempPath, e.target});
        } else {
            ASSERT_TRUE(makeEmpty(e.source));
            j.reservations.push_back({e.tempPath, e.source});
        }
        keepJournal(state, j);
        const RecoveryReport r = recoverInterruptedRuns(run.l.fs, state.wpath());
        EXPECT_EQ(r.reservationsRemoved, 1);
        EXPECT_EQ(r.restored, cut == FirstMove ? 0 : 1);
        EXPECT_EQ(r.completed, 0);
        EXPECT_TRUE(r.unsettled.empty());
        EXPECT_TRUE(state.snapshot().empty());
        EXPECT_EQ(run.l.dir.read("a.txt"), "content of a.txt");
        expectEveryFileOnce(run.l.dir, run.files, run.planned, toldBy(r, disk()));
    }
}

// Without the note (lost in a power cut) an empty file under the temporary
// name whose source name is taken is never moved on to the planned name:
// it stays, named.
TEST(Reservations, AnEmptyFileWithoutANoteStaysWhereItIsAndIsNamed) {
    InterruptedRun run({"a.txt"}, 0);
    const JournalEntry e = run.cut(0);
    ASSERT_EQ(disk().move(e.tempPath, e.source, false), MoveError::Ok);
    ASSERT_TRUE(disk().writeWholeFile(e.tempPath, "", 0));
    const RecoveryReport r = recoverJournal(run.l.fs, run.journal);
    EXPECT_EQ(r.completed, 0);
    EXPECT_FALSE(run.l.dir.exists("new_1.txt"));
    ASSERT_EQ(r.unsettled.size(), 1u);
    EXPECT_NE(toldBy(r, disk()).find(e.tempPath), std::wstring::npos);
}

// A reservation note whose move did finish (the user's own empty file was
// renamed) removes nothing: the file the move started from is gone.
TEST(Reservations, AFinishedMoveOfAnEmptyFileKeepsIt) {
    DiskList l;
    l.add("empty.txt", "");
    l.rules.nameTemplate = L"new";
    ASSERT_TRUE(l.build());
    RunJournal j = journalForPlan(l.fs, l.plan);
    const JournalEntry e = j.entries[0];
    l.executeAll();
    j.reservations = {{e.source, e.tempPath}, {e.tempPath, e.target}};
    const RecoveryReport r = recoverJournal(l.fs, j);
    EXPECT_EQ(r.reservationsRemoved, 0);
    EXPECT_TRUE(l.dir.exists("new.txt"));
}

// ------------------------------------------------------------ two names

// Killed between the link and the unlink, on a file system that numbers
// each name of a file apart: both names stay, and the box names them.
TEST(LyingLinkCounts, TwoNamesThatCannotBeComparedBothStayAndAreNamed) {
    for (const bool inSecondMove : {false, true}) {
        InterruptedRun run({"a.txt"}, 0);
        const JournalEntry e = run.cut(0);
        const std::wstring other = inSecondMove ? e.target : e.source;
        // The link, as far as contents go: a second name with the same bytes.
        ASSERT_TRUE(disk().writeWholeFile(other, "content of a.txt", 16));
        run.l.fs.identities = [](const std::wstring&, const std::wstring&) { return FileIdentity::Unknown; };
        const RecoveryReport r = recoverJournal(run.l.fs, run.journal);
        EXPECT_EQ(r.restored + r.completed, 0);
        EXPECT_EQ(r.notRestored, 1);
        ASSERT_EQ(r.unsettled.size(), 1u);
        EXPECT_TRUE(run.l.dir.exists(wideToUtf8(fileNameOf(e.tempPath, disk().pathStyle()))));
        EXPECT_TRUE(disk().status(other) == PathKind::File);
        // No third name.
        EXPECT_EQ(run.l.dir.snapshot().size(), 2u);
        EXPECT_NE(toldBy(r, disk()).find(e.tempPath), std::wstring::npos);
    }
}

#ifndef _WIN32
// ------------------------------------------------------------ the state folder

// A pipe where a journal or its lock should be never makes a start wait: it
// is skipped and named.
TEST(StateFolderPipes, AreSkippedAndNamedNeverOpened) {
    TempDir state;
    ASSERT_EQ(mkfifo(state.at("run-1-0123456789abcdef.journal").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(state.at("run-2-0123456789abcdef.journal.lock").c_str(), 0600), 0);
    std::string bytes;
    EXPECT_FALSE(disk().readWholeFile(state.wat("run-1-0123456789abcdef.journal"), bytes));
    EXPECT_FALSE(disk().appendToFile(state.wat("run-1-0123456789abcdef.journal"), "x", 1));
    EXPECT_EQ(disk().acquireLock(state.wat("run-2-0123456789abcdef.journal.lock"), false), 0u);
    const RecoveryReport r = recoverInterruptedRuns(disk(), state.wpath());
    EXPECT_EQ(r.strange, (std::vector<std::wstring>{state.wat("run-1-0123456789abcdef.journal"),
                                                    state.wat("run-2-0123456789abcdef.journal.lock")}));
    EXPECT_NE(damageNotice(r).find(state.wat("run-1-0123456789abcdef.journal")), std::wstring::npos);
    // A pipe where the journal's half-written piece goes makes the write fail, not wait.
    ASSERT_EQ(mkfifo(state.at("j.part").c_str(), 0600), 0);
    EXPECT_FALSE(disk().writeWholeFile(state.wat("j"), "x", 1));
}

// ------------------------------------------------------------ real file systems
// Run by tests/fs/mounted_fs_test.sh with TMPDIR on the test FUSE file system.

// Links work there but every name has its own number: a cut-short link and
// unlink leaves two names that recovery cannot compare.
TEST(OnLyingLinks, ACutShortLinkAndUnlinkKeepsBothNamesAndTellsThem) {
    InterruptedRun run({"a.txt"}, 0);
    const JournalEntry e = run.cut(0);
    ASSERT_EQ(link(wideToUtf8(e.tempPath).c_str(), wideToUtf8(e.source).c_str()), 0);
    if (disk().compareFiles(e.tempPath, e.source) == FileIdentity::Same)
        GTEST_SKIP() << "this file system tells the two names of a file apart correctly";
    const RecoveryReport r = recoverJournal(disk(), run.journal);
    EXPECT_EQ(r.restored + r.completed, 0);
    EXPECT_FALSE(run.l.dir.exists("new_1.txt"));
    EXPECT_EQ(run.l.dir.read("a.txt"), "content of a.txt");
    ASSERT_EQ(r.unsettled.size(), 1u);
    EXPECT_NE(toldBy(r, disk()).find(e.tempPath), std::wstring::npos);
}

// Listings there fail (EIO) while the flag file exists.
TEST(OnFailingListing, AListingErrorIsNotAnEmptyFolder) {
    const char* flag = std::getenv("TOLVANE_READDIR_FAIL_FLAG");
    if (!flag || !*flag) GTEST_SKIP() << "TOLVANE_READDIR_FAIL_FLAG is not set";
    InterruptedRun run({"a.txt", "b.txt"}, 0);
    TempDir state;  // also on the failing file system: its listing must work, so only while the flag is off
    keepJournal(state, run.journal);
    std::vector<FolderItem> items;
    ASSERT_TRUE(disk().listFolder(run.l.dir.wpath(), items));
    { FILE* f = std::fopen(flag, "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    items.clear();
    EXPECT_FALSE(disk().listFolder(run.l.dir.wpath(), items));
    const RecoveryReport failing = recoverJournal(disk(), run.journal);
    std::remove(flag);
    EXPECT_EQ(failing.restored, 0);
    EXPECT_EQ(failing.unreachable, std::vector<std::wstring>{run.l.dir.wpath()});
    EXPECT_EQ(failing.unsettled.size(), 2u);
    EXPECT_EQ(test::leftoverTemps(run.l.dir).size(), 1u);
    const RecoveryReport later = recoverInterruptedRuns(disk(), state.wpath());
    EXPECT_EQ(later.restored, 1);
    expectEveryFileOnce(run.l.dir, run.files, run.planned, L"");
}
// Run step by step by tests/fs/volume_swap_test.sh, with two loop-mounted
// volumes taking turns at one mount point: TOLVANE_SWAP_FILES is a folder on
// the mounted volume, TOLVANE_SWAP_STATE the state folder (elsewhere).
//   1  card A: a run cut between the two moves of its first file
//   2  card B at the same path (the same folder made there): nothing settled
//   3  card A back: the file is restored and the journal goes
TEST(OnSwappedVolumes, Step) {
    const char* step = std::getenv("TOLVANE_SWAP_STEP");
    const char* files = std::getenv("TOLVANE_SWAP_FILES");
    const char* stateFolder = std::getenv("TOLVANE_SWAP_STATE");
    if (!step || !files || !stateFolder) GTEST_SKIP() << "run by tests/fs/volume_swap_test.sh";
    const std::wstring folder = utf8ToWide(files);
    const std::wstring state = utf8ToWide(stateFolder);
    const PathStyle& style = disk().pathStyle();
    if (std::string(step) == "1") {
        std::vector<FileEntry> entries;
        for (const char* name : {"a.txt", "b.txt"}) {
            const std::wstring path = joinPath(folder, utf8ToWide(name), style);
            ASSERT_TRUE(disk().writeWholeFile(path, name, 5));
            FileEntry e;
            e.path = path;
            e.name = utf8ToWide(name);
            e.index = int32_t(entries.size());
            entries.push_back(e);
        }
        RenameEngine engine(disk());
        RuleSettings rules;
        rules.nameTemplate = L"new_#";
        const std::vector<PlanItem> plan = engine.buildPlan(rules, entries);
        const RunJournal j = journalForPlan(disk(), plan);
        ASSERT_TRUE(writeRunJournal(disk(), joinPath(state, L"run-7-77.journal", style), j));
        ASSERT_EQ(disk().move(j.entries[0].source, j.entries[0].tempPath, false), MoveError::Ok);
        return;
    }
    const RecoveryReport r = recoverInterruptedRuns(disk(), state);
    const bool journalKept = disk().status(joinPath(state, L"run-7-77.journal", style)) == PathKind::File;
    if (std::string(step) == "2") {
        EXPECT_EQ(r.restored + r.completed, 0);
        EXPECT_EQ(r.unreachable, std::vector<std::wstring>{folder});
        EXPECT_TRUE(journalKept);
    } else {
        EXPECT_EQ(r.restored, 1);
        EXPECT_TRUE(r.unsettled.empty());
        EXPECT_FALSE(journalKept);
        EXPECT_EQ(disk().status(joinPath(folder, L"a.txt", style)), PathKind::File);
    }
}

#endif

}  // namespace
}  // namespace zv
