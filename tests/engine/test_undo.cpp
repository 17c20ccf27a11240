// Undo of finished runs over real files.
#include <gtest/gtest.h>

#include <string>

#include "engine/stored.h"
#include "engine/undo.h"
#include "engine_fixture.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::DiskList;

// Renames real files, records each finished plan in an UndoHistory as one batch, and takes the
// newest batch back with undoLast. Every check looks at two sides: the pairs undoLast returns,
// which hold only what really moved back, and the names and contents left on the disk. Recording
// comes after the run, since only a plan that has been carried out shows what was renamed. The
// last tests put a file system underneath that takes two spellings for one name, so a pair has to
// go through a temporary name.
TEST(Undo, MovesBackNewestRenameFirst) {
    DiskList l;
    l.add("a.txt", "A");
    l.add("c.txt", "C");
    l.rules.useRegex = true;
    l.rules.findText = L"[ac]";
    l.rules.replaceText = L"$&_";  // a → a_, c → c_
    l.run();
    ASSERT_EQ(l.counters().renamed, 2);
    UndoHistory history;
    history.recordBatch(l.plan);
    ASSERT_EQ(history.size(), 1u);
    // Taken after the run, when the files are a_.txt and c_.txt, yet it must equal the state after
    // the undo. The comparison therefore rests on contents alone; the snapshot covers the names.
    const auto before = test::contents(l.dir);

    std::vector<UndoFailure> failed;
    const auto pairs = history.undoLast(l.fs, l.engine.temporaryNames(), nullptr, &failed);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_TRUE(failed.empty());
    // The plan renamed a before c, so c comes back first. Reverse order matters when a later
    // rename took a name that an earlier one had freed.
    EXPECT_EQ(pairs[0].currentPath, l.dir.wat("c_.txt"));
    EXPECT_EQ(pairs[0].formerPath, l.dir.wat("c.txt"));
    EXPECT_EQ(pairs[1].currentPath, l.dir.wat("a_.txt"));
    EXPECT_EQ(pairs[1].formerPath, l.dir.wat("a.txt"));
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"a.txt", "A"}, {"c.txt", "C"}}));
    EXPECT_EQ(test::contents(l.dir), before);
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(history.undoLast(l.fs, l.engine.temporaryNames()).empty());  // nothing left to undo
}

TEST(Undo, RunWithoutRenamesLeavesNoBatch) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.nameTemplate = L"x";
    l.rules.conflictPolicy = ConflictPolicy::Skip;
    // Written to the folder but not added to the list: both entries aim at x.txt, find it held by
    // a file outside the run, and are skipped under this policy.
    l.dir.write("x.txt", "taken");
    l.run();  // both skipped
    UndoHistory history;
    history.recordBatch(l.plan);
    EXPECT_TRUE(history.empty());
    history.recordBatch({});
    EXPECT_TRUE(history.empty());
}

TEST(Undo, OnlyTheNewestHundredRunsCanBeUndone) {
    DiskList l;
    l.add("f.txt", "content");
    UndoHistory history;
    for (int run = 1; run <= 101; ++run) {
        // Each run renames the result of the one before: f to n1, n1 to n2, up to n100 to n101.
        // With room for 100 batches, the 101st record pushes out the oldest, f to n1.
        l.rules.nameTemplate = L"n" + std::to_wstring(run);
        l.run();
        ASSERT_EQ(l.plan[0].status, PlanStatus::Done) << run;
        history.recordBatch(l.plan);
    }
    EXPECT_EQ(history.size(), 100u);
    // Starts with n101 going back to n100 and ends with run 2, n2 to n1. Run 1 has no batch any
    // more, so the file stays n1.txt and never becomes f.txt again.
    for (int run = 101; run >= 2; --run) {
        const auto pairs = history.undoLast(l.fs, l.engine.temporaryNames());
        ASSERT_EQ(pairs.size(), 1u) << run;
        EXPECT_EQ(pairs[0].currentPath, l.dir.wat("n" + std::to_string(run) + ".txt"));
    }
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(history.undoLast(l.fs, l.engine.temporaryNames()).empty());
    // The first run's rename is no longer known.
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"n1.txt", "content"}}));
}

TEST(Undo, FormerNameTakenAgainIsReportedAndLeft) {
    DiskList l;
    l.add("a.txt", "A");
    l.add("c.txt", "C");
    l.rules.prefix = L"x";
    l.run();
    UndoHistory history;
    history.recordBatch(l.plan);
    // This has to happen after the run, while the original file is called xa.txt and the name
    // a.txt is free.
    l.dir.write("a.txt", "new a");  // the user makes a.txt again

    std::vector<UndoFailure> failed;
    const auto pairs = history.undoLast(l.fs, l.engine.temporaryNames(), nullptr, &failed);
    // A refused pair appears only in the failure list, not here, and it does not take back the
    // pair that succeeded.
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].formerPath, l.dir.wat("c.txt"));
    EXPECT_EQ(l.dir.snapshot(),
              (std::map<std::string, std::string>{{"a.txt", "new a"}, {"xa.txt", "A"}, {"c.txt", "C"}}));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].pair.currentPath, l.dir.wat("xa.txt"));
    EXPECT_EQ(failed[0].pair.formerPath, l.dir.wat("a.txt"));
    EXPECT_EQ(failed[0].error, MoveError::TargetExists);
    EXPECT_TRUE(history.empty());  // the batch is gone either way
}

TEST(Undo, TwoUndosTakeTheTwoNewestBatches) {
    DiskList l;
    l.add("a.txt", "A");
    UndoHistory history;
    // The prefixes do not pile up: each run forms the name from a.txt anew, so the file goes 1_a,
    // 2_a, 3_a. Two undos lead to 2_a and then 1_a, and the batch from a to 1_a remains.
    for (const wchar_t* prefix : {L"1_", L"2_", L"3_"}) {
        l.rules.prefix = prefix;
        l.run();
        history.recordBatch(l.plan);
    }
    EXPECT_EQ(history.undoLast(l.fs, l.engine.temporaryNames()).at(0).formerPath, l.dir.wat("2_a.txt"));
    EXPECT_EQ(history.undoLast(l.fs, l.engine.temporaryNames()).at(0).formerPath, l.dir.wat("1_a.txt"));
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"1_a.txt", "A"}}));
}

// A case-insensitive file system as far as undo can tell: a move onto
// another spelling of the same name finds "the target" there (it is the file
// itself), as ntfs-3g with ignore_case and FAT through FUSE answer. `fold`
// says which spellings are one.
class CaseBlind final : public test::ScriptedFileSystem {
public:
    CaseBlind(FileSystem& inner, std::wstring (*fold)(std::wstring_view)) : ScriptedFileSystem(inner), fold(fold) {}
    MoveError move(const std::wstring& from, const std::wstring& to, bool allowCopy,
                 const ReservationNote* note = nullptr) override {
        // The fold is applied to whole paths, folders included. A move to exactly the same
        // spelling is not caught here and goes on to the base class.
        if (from != to && fold(from) == fold(to)) {
            // Counted by hand because the base class is not reached on this branch. Without it the
            // refused attempt would be missing from the move counts checked further down.
            ++moves;
            return MoveError::TargetExists;
        }
        return ScriptedFileSystem::move(from, to, allowCopy, note);
    }
    FileIdentity compareFiles(const std::wstring& a, const std::wstring& b) override {
        // Two spellings of one name are the same file only if a file is there; a folder or a
        // missing path gives Unknown. Only the first path is looked up, so on a case-sensitive
        // disk underneath, the spelling that exists must come first.
        if (fold(a) == fold(b)) return status(a) == PathKind::File ? FileIdentity::Same : FileIdentity::Unknown;
        return ScriptedFileSystem::compareFiles(a, b);
    }

private:
    std::wstring (*fold)(std::wstring_view);
};

TEST(Undo, ACaseOnlyRenameGoesBackThroughATemporaryName) {
    DiskList l;
    CaseBlind blind(platformFileSystem(), asciiLowerCopy);
    // A separate engine over the case-blind layer, so that planning, running and undoing all see
    // the same rules for names.
    RenameEngine engine(blind);
    l.add("Photo.JPG", "P");
    l.add("Other.txt", "O");
    l.rules.casePolicy = CasePolicy::LowerBoth;
    l.plan = engine.buildPlan(l.rules, l.entries);
    for (PlanItem& item : l.plan) executeItem(blind, item);
    ASSERT_EQ(l.counters().renamed, 2);
    ASSERT_TRUE(l.dir.exists("photo.jpg"));
    UndoHistory history;
    history.recordBatch(l.plan);

    const auto pairs = history.undoLast(blind, engine.temporaryNames());
    EXPECT_EQ(pairs.size(), 2u);
    // A direct move from photo.jpg to Photo.JPG would be refused with TargetExists, so having both
    // old spellings back shows that the detour was taken.
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"Photo.JPG", "P"}, {"Other.txt", "O"}}));
    EXPECT_TRUE(test::leftoverTemps(l.dir).empty());
}

// Ä and ä are one as well: undo learns only from the refusal that the pair
// needs two steps, and tells the journal before the first.
std::wstring foldUmlaut(std::wstring_view name) {
    std::wstring out(name);
    // Only this one letter is folded. ASCII case stays distinct, so here a.txt and A.txt are two
    // names.
    for (wchar_t& c : out) c = c == L'\u00C4' ? L'\u00E4' : c;
    return out;
}

TEST(Undo, APairFoundToNeedTwoStepsOnTheWayIsJournaledFirst) {
    DiskList l;
    CaseBlind disk(platformFileSystem(), foldUmlaut);
    RenameEngine engine(disk);
    // The name is given as UTF-8 bytes. The p ends the hex escape, since it is no hex digit; a
    // letter from a to f in its place would be read as part of the number.
    l.add("\xC3\x84pfel.txt", "A");  // Äpfel.txt
    l.add("Birne.txt", "B");
    l.rules.findText = L"\u00C4";
    l.rules.replaceText = L"\u00E4";
    l.plan = engine.buildPlan(l.rules, l.entries);
    for (PlanItem& item : l.plan) executeItem(disk, item);
    ASSERT_EQ(l.counters().renamed, 1);
    ASSERT_TRUE(l.dir.exists("\xC3\xA4pfel.txt"));
    UndoHistory history;
    history.recordBatch(l.plan);

    // At the first of the two moves, the journal on the disk already holds them.
    test::TempDir state;
    JournalFile journal(disk, state.wpath());
    RunJournal told;
    const int movesBefore = disk.moves;
    int movesWhenTold = -1;
    // Used to watch, not to fail: it returns no error, so every move goes ahead. The first move to
    // a temporary name reads the journal from the disk, and the test for a negative value keeps
    // later moves from overwriting what was found. If the journal could not be read then, the
    // value would stay -1.
    disk.moveFault = [&](int n, const std::wstring&, const std::wstring& to) {
        std::string bytes;
        if (to.find(L".~zv_tmp_") != std::wstring::npos && movesWhenTold < 0 &&
            platformFileSystem().readWholeFile(journal.path(), bytes) && decodeJournal(bytes, told))
            movesWhenTold = n - 1 - movesBefore;
        return std::optional<MoveError>();
    };
    const auto pairs = history.undoLast(disk, engine.temporaryNames(), &journal);
    ASSERT_EQ(pairs.size(), 1u);
    ASSERT_EQ(told.entries.size(), 1u);
    // The journal describes the undo, not the old rename: the source is the present name and the
    // target the former one.
    EXPECT_EQ(told.entries[0].source, l.dir.wat("\xC3\xA4pfel.txt"));
    EXPECT_EQ(told.entries[0].target, l.dir.wat("\xC3\x84pfel.txt"));
    EXPECT_NE(told.entries[0].tempPath.find(L".~zv_tmp_"), std::wstring::npos);
    EXPECT_EQ(movesWhenTold, 1);  // only the refused one-step move came before
    // The refused direct move, the move to the temporary name and the move from there to the
    // former name.
    EXPECT_EQ(disk.moves - movesBefore, 3);
    EXPECT_EQ(l.dir.snapshot(), (std::map<std::string, std::string>{{"\xC3\x84pfel.txt", "A"}, {"Birne.txt", "B"}}));
    // Every file is back: the journal goes with its lock.
    EXPECT_TRUE(journal.endKeepingPresent().empty());
    EXPECT_TRUE(state.snapshot().empty());
}

// A history kept on the disk and read back by a later start: each file is
// moved back only while it is still the very file the run left there.
TEST(Undo, AfterARestartOnlyTheFilesTheRunLeftGoBack) {
    DiskList l;
    for (const char* name : {"keep.txt", "grown.txt", "swapped.txt", "gone.txt", "sub/away.txt"}) l.add(name, name);
    l.rules.prefix = L"new_";
    l.run();
    ASSERT_EQ(l.counters().renamed, 5);
    UndoHistory session;
    session.recordBatch(l.plan, &l.fs);
    const std::string kept = undoHistoryToJson(session.all());

    // Meanwhile: one file grew, one was replaced by another of the same
    // size, one was deleted, and one folder went away (a card taken out).
    l.dir.write("new_grown.txt", "grown.txt and more");
    // (made before the old one goes, so it cannot get its number)
    l.dir.write("other.txt", "swapped.txX");
    std::filesystem::rename(l.dir.at("other.txt"), l.dir.at("new_swapped.txt"));
    std::filesystem::remove(l.dir.at("new_gone.txt"));
    std::filesystem::rename(l.dir.at("sub"), l.dir.at("sub-elsewhere"));

    std::vector<UndoBatch> read;
    ASSERT_EQ(undoHistoryFromJson(kept, read), StoredStatus::Ok);
    UndoHistory later;
    later.replaceAll(read);
    std::vector<UndoFailure> failed;
    const auto back = later.undoLast(l.fs, l.engine.temporaryNames(), nullptr, &failed);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].formerPath, l.dir.wat("keep.txt"));
    EXPECT_EQ(l.dir.read("keep.txt"), "keep.txt");
    std::map<std::wstring, UndoCheck> why;
    for (const UndoFailure& f : failed) why[fileNameOf(f.pair.currentPath, l.fs.pathStyle())] = f.check;
    EXPECT_EQ(why, (std::map<std::wstring, UndoCheck>{{L"new_grown.txt", UndoCheck::Changed},
                                                      {L"new_swapped.txt", UndoCheck::Replaced},
                                                      {L"new_gone.txt", UndoCheck::Gone},
                                                      {L"new_away.txt", UndoCheck::Unreachable}}));
    // Nothing was moved or replaced but the one file.
    EXPECT_EQ(l.dir.read("new_grown.txt"), "grown.txt and more");
    EXPECT_EQ(l.dir.read("new_swapped.txt"), "swapped.txX");
    EXPECT_FALSE(l.dir.exists("grown.txt"));
    EXPECT_FALSE(l.dir.exists("swapped.txt"));
    EXPECT_EQ(l.dir.read("sub-elsewhere/new_away.txt"), "sub/away.txt");
}

// A history written before files carried marks (or by a file system that
// gives none) is undone as before.
TEST(Undo, PairsWithoutAMarkMoveBackAsBefore) {
    DiskList l;
    l.add("a.txt", "A");
    l.rules.prefix = L"x";
    l.run();
    UndoHistory history;
    history.recordBatch(l.plan);  // no file system: no marks
    ASSERT_FALSE(history.newest()[0].stamp.known());
    l.dir.write("xa.txt", "changed, but nothing knew its size");
    std::vector<UndoFailure> failed;
    EXPECT_EQ(history.undoLast(l.fs, l.engine.temporaryNames(), nullptr, &failed).size(), 1u);
    EXPECT_TRUE(failed.empty());
}

}  // namespace
}  // namespace zv
