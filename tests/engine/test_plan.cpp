// The rename plan over real folders: validation, conflicts and their
// resolution, decided before anything moves.
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "engine_fixture.h"

namespace zv {
namespace {

using test::DiskList;

// The stray PlanItem pushed first shows that a build replaces what the plan held: with no entries
// to plan, it still has to be gone afterwards. Without it, a build that left the plan untouched
// would pass as well.
TEST(Plan, EmptyListGivesAnEmptyPlan) {
    DiskList l;
    l.plan.push_back(PlanItem{});
    ASSERT_TRUE(l.build());
    EXPECT_TRUE(l.plan.empty());
}

// With the rename free to go ahead, the item carries an empty text, its entry's position in the
// list, and all three paths the move needs: source, target and temporary name, side by side in one
// folder.
TEST(Plan, PendingItemAndItsEntry) {
    DiskList l;
    l.add("a.txt");
    l.rules.prefix = L"new_";
    ASSERT_TRUE(l.build());
    ASSERT_EQ(l.plan.size(), 1u);
    const PlanItem& item = l.plan[0];
    EXPECT_EQ(item.status, PlanStatus::Pending);
    EXPECT_EQ(item.source, l.dir.wat("a.txt"));
    EXPECT_EQ(item.target, l.dir.wat("new_a.txt"));
    // The first name of this engine, beside the file: the executor and the
    // journal both read it from here.
    EXPECT_EQ(item.tempPath, l.dir.wat(".~zv_tmp_" + std::to_string(l.fs.processId()) + "_1"));
    EXPECT_EQ(planItemText(item), L"");
    EXPECT_EQ(item.entryIndex, 0);
    EXPECT_EQ(l.dir.snapshot().size(), 1u);  // planning moves nothing
}

// A template that cannot be computed does not make the build itself fail. It still returns true,
// and the failure is recorded in each item, with target and temporary path left empty so that no
// item names a place to move to.
TEST(Plan, RulesThatFailMakeEveryItemFailed) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.nameTemplate = L"a:b";
    ASSERT_TRUE(l.build());
    for (const auto& item : l.plan) {
        EXPECT_EQ(item.status, PlanStatus::Failed);
        EXPECT_EQ(planItemText(item), L"规则计算失败");
        EXPECT_EQ(item.target, L"");
        EXPECT_EQ(item.tempPath, L"");  // only a Pending item is given a name
    }
}

// The replacement turns a.txt into *.txt, while con.txt has no "a" and keeps its name. Both must
// fail, so the check of a name has to come before an unchanged name is let through.
TEST(Plan, InvalidNewNameFails) {
    DiskList l;
    l.add("a.txt");
    l.add("con.txt");
    l.rules.findText = L"a";
    l.rules.replaceText = L"*";
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].status, PlanStatus::Failed);
    EXPECT_EQ(planItemText(l.plan[0]), L"目标文件名包含非法字符");
    EXPECT_EQ(l.plan[0].target, L"");
    l.preview();
    EXPECT_EQ(l.rows[0].newName, L"*.txt");  // the computed name is still shown
    EXPECT_EQ(l.plan[1].status, PlanStatus::Failed);  // unchanged, but a reserved device name
    EXPECT_EQ(planItemText(l.plan[1]), L"目标文件名包含非法字符");
}

// With no rules set the computed name equals the present one. The target is then filled with the
// source path, not left empty as it is for a failed item.
TEST(Plan, UnchangedNameTargetsItself) {
    DiskList l;
    l.add("a.txt");
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].status, PlanStatus::Unchanged);
    EXPECT_EQ(l.plan[0].target, l.plan[0].source);
}

// One wanted name, b.txt, is already on disk. Skipping keeps that wanted path as the item's target
// although nothing will move there; numbering puts " (1)" between stem and extension.
TEST(Plan, ConflictWithAnExistingFile) {
    const struct {
        ConflictPolicy policy;
        PlanStatus status;
        const wchar_t* message;
        const char* target;
    } cases[] = {
        {ConflictPolicy::Skip, PlanStatus::Skipped, L"命名冲突，已跳过", "b.txt"},
        {ConflictPolicy::AutoNumber, PlanStatus::Pending, L"", "b (1).txt"},
    };
    for (const auto& c : cases) {
        DiskList l;
        l.add("a.txt");
        l.dir.write("b.txt", "B");
        l.rules.findText = L"a";
        l.rules.replaceText = L"b";
        l.rules.conflictPolicy = c.policy;
        ASSERT_TRUE(l.build());
        EXPECT_EQ(l.plan[0].status, c.status);
        EXPECT_EQ(planItemText(l.plan[0]), c.message);
        EXPECT_EQ(l.plan[0].target, l.dir.wat(c.target));
    }
}

// The wanted b.txt meets B.TXT in the folder. It counts as taken even on a file system where both
// spellings could exist, so a plan does not depend on how the platform treats letter case.
TEST(Plan, ExistingNameIsComparedWithoutLetterCase) {
    DiskList l;
    l.add("a.txt");
    l.dir.write("B.TXT", "B");
    l.rules.findText = L"a";
    l.rules.replaceText = L"b";
    l.rules.conflictPolicy = ConflictPolicy::Skip;
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].status, PlanStatus::Skipped);
}

// No x.jpg exists on disk, so the conflicts come only from targets claimed by earlier items of the
// same plan. Entry order decides: the first gets the plain name, later ones are numbered or
// skipped.
TEST(Plan, SameTargetThreeTimesIsNumbered) {
    DiskList l;
    l.add("p.jpg");
    l.add("q.jpg");
    l.add("r.jpg");
    l.rules.nameTemplate = L"x";
    l.rules.conflictPolicy = ConflictPolicy::AutoNumber;
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].target, l.dir.wat("x.jpg"));
    EXPECT_EQ(l.plan[1].target, l.dir.wat("x (1).jpg"));
    EXPECT_EQ(l.plan[2].target, l.dir.wat("x (2).jpg"));
    for (const auto& item : l.plan) EXPECT_EQ(item.status, PlanStatus::Pending);

    // Nothing has been moved yet, so the same three files can be planned again under the other
    // policy.
    l.rules.conflictPolicy = ConflictPolicy::Skip;
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].status, PlanStatus::Pending);
    EXPECT_EQ(l.plan[1].status, PlanStatus::Skipped);
    EXPECT_EQ(l.plan[1].target, l.dir.wat("x.jpg"));
    EXPECT_EQ(l.plan[2].status, PlanStatus::Skipped);
}

// The policy is left as the list starts with it, and the result shows that this is numbering. x
// (1).jpg is on disk but not in the list, so q.jpg passes over 1 and takes 2.
TEST(Plan, NumberingSkipsTakenNumbers) {
    DiskList l;
    l.add("p.jpg");
    l.add("q.jpg");
    l.dir.write("x (1).jpg", "1");
    l.rules.nameTemplate = L"x";
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].target, l.dir.wat("x.jpg"));
    EXPECT_EQ(l.plan[1].target, l.dir.wat("x (2).jpg"));
}

// The last number used is kept per folder and stem, without the extension. After p.txt takes 1,
// q.jpg gets a (2).jpg although a (1).jpg is free, and s.txt goes on with 3. The memory lasts for
// one build only.
TEST(Plan, NumberingIsRememberedPerFolderAndStem) {
    DiskList l;
    l.dir.write("a.txt", "existing a.txt");
    l.dir.write("a.jpg", "existing a.jpg");
    l.dir.write("sub/a.txt", "existing sub/a.txt");
    l.add("p.txt");
    l.add("q.jpg");
    l.add("sub/r.txt");
    l.add("s.txt");
    l.rules.nameTemplate = L"a";
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].target, l.dir.wat("a (1).txt"));
    EXPECT_EQ(l.plan[1].target, l.dir.wat("a (2).jpg"));  // same stem, other extension: goes on from 1
    EXPECT_EQ(l.plan[2].target, l.dir.wat("sub/a (1).txt"));  // another folder starts again
    EXPECT_EQ(l.plan[3].target, l.dir.wat("a (3).txt"));

    ASSERT_TRUE(l.build());  // a new build starts again from 1
    EXPECT_EQ(l.plan[0].target, l.dir.wat("a (1).txt"));
}

// Skip is the telling policy here: a conflict wrongly seen between the two folders would show as
// Skipped, whereas numbering would leave the status Pending.
TEST(Plan, SameNameInDifferentFoldersIsNoConflict) {
    DiskList l;
    l.add("one/a.txt");
    l.add("two/b.txt");
    l.rules.nameTemplate = L"x";
    l.rules.conflictPolicy = ConflictPolicy::Skip;
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].status, PlanStatus::Pending);
    EXPECT_EQ(l.plan[1].status, PlanStatus::Pending);
    EXPECT_EQ(l.plan[1].target, l.dir.wat("two/x.txt"));
}

// Eight entries lie in two folders, so two listings must serve them all. A listing for each entry
// would count eight.
TEST(Plan, EachFolderIsListedOnce) {
    DiskList l;
    for (int i = 0; i < 5; ++i) l.add("one/f" + std::to_string(i) + ".txt");
    for (int i = 0; i < 3; ++i) l.add("two/f" + std::to_string(i) + ".txt");
    l.rules.prefix = L"new_";
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.fs.listingsRead, 2);
}

TEST(Plan, AutoNumberLimit) {
    // A folder that already holds x.txt and x (1).txt … x (999999).txt; the
    // listing is made up, the limit is not.
    DiskList l;
    l.add("p.txt");
    l.add("q.txt");
    auto& listing = l.fs.listings[l.dir.wpath()];
    // p.txt, x.txt and the AutoNumberLimit - 1 numbered names come to AutoNumberLimit + 1 items,
    // so the reserved room is enough and the vector does not grow while they are added.
    listing.reserve(AutoNumberLimit + 2);
    listing.push_back(FolderItem{L"p.txt"});
    listing.push_back(FolderItem{L"x.txt"});
    // The loop ends one short of the limit, so 1 to 999999 are taken and 1000000 is the single
    // number left. p.txt gets it, and q.txt, wanting the same x.txt, finds none.
    for (int32_t n = 1; n < AutoNumberLimit; ++n) listing.push_back(FolderItem{L"x (" + std::to_wstring(n) + L").txt"});
    l.rules.nameTemplate = L"x";
    l.rules.conflictPolicy = ConflictPolicy::AutoNumber;
    ASSERT_TRUE(l.build());
    // The last number allowed is still given out …
    EXPECT_EQ(l.plan[0].status, PlanStatus::Pending);
    EXPECT_EQ(l.plan[0].target, l.dir.wat("x (1000000).txt"));
    // … and the next one is not.
    EXPECT_EQ(l.plan[1].status, PlanStatus::Failed);
    EXPECT_EQ(planItemText(l.plan[1]), L"自动编号已达上限，无法解决命名冲突");
    EXPECT_EQ(l.plan[1].target, l.dir.wat("x.txt"));  // the conflicting target, nothing claimed
}

#ifndef _WIN32  // names differing only in letter case cannot both exist there
// photo.JPG becomes photo.jpg, which matches its own old name when case is ignored. That match
// must not count as a conflict; only a separate file already spelled photo.jpg makes one.
TEST(Plan, ChangeOfLetterCaseOnly) {
    const struct {
        bool anotherFileSpelledSo;
        ConflictPolicy policy;
        PlanStatus status;
        const char* target;
    } cases[] = {
        {false, ConflictPolicy::Skip, PlanStatus::Pending, "photo.jpg"},
        {false, ConflictPolicy::AutoNumber, PlanStatus::Pending, "photo.jpg"},
        {true, ConflictPolicy::Skip, PlanStatus::Skipped, "photo.jpg"},
        {true, ConflictPolicy::AutoNumber, PlanStatus::Pending, "photo (1).jpg"},
    };
    for (const auto& c : cases) {
        DiskList l;
        l.add("photo.JPG", "mine");
        if (c.anotherFileSpelledSo) l.dir.write("photo.jpg", "another");
        l.rules.casePolicy = CasePolicy::LowerExtension;
        l.rules.conflictPolicy = c.policy;
        ASSERT_TRUE(l.build());
        EXPECT_EQ(l.plan[0].status, c.status);
        EXPECT_EQ(l.plan[0].target, l.dir.wat(c.target));
        // Contents are compared without regard to names: they must be equal even in the cases
        // where the file is renamed, which shows that no file was lost or overwritten.
        const auto before = test::contents(l.dir);
        l.executeAll();
        EXPECT_EQ(test::contents(l.dir), before);
        // In the skipped case the target path belongs to the other file, so "mine" can be expected
        // there only when the item was to be moved.
        if (c.status == PlanStatus::Pending) {
            EXPECT_EQ(l.dir.read(c.target), "mine");
        }
        if (c.anotherFileSpelledSo) {
            EXPECT_EQ(l.dir.read("photo.jpg"), "another");
        }
        EXPECT_TRUE(test::leftoverTemps(l.dir).empty());
    }
}
#endif

TEST(Plan, ChangeOfLetterCaseAndAContestedName) {
    DiskList l;
    l.add("other.txt", "other");
    l.add("Photo.txt", "photo");
    l.rules.useRegex = true;
    // The pattern is anchored at both ends and still matches other.txt, so it is applied to the
    // stem alone. Both entries then want photo.txt.
    l.rules.findText = L"^(other|Photo)$";
    l.rules.replaceText = L"photo";
    l.rules.conflictPolicy = ConflictPolicy::Skip;
    ASSERT_TRUE(l.build());
    // other.txt → photo.txt collides with Photo.txt in the folder: skipped,
    // which leaves the change of case of Photo.txt free.
    EXPECT_EQ(l.plan[0].status, PlanStatus::Skipped);
    EXPECT_EQ(l.plan[1].status, PlanStatus::Pending);

    l.rules.conflictPolicy = ConflictPolicy::AutoNumber;
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].target, l.dir.wat("photo (1).txt"));
    EXPECT_EQ(l.plan[1].status, PlanStatus::Pending);  // the contested name is still its own
    EXPECT_EQ(l.plan[1].target, l.dir.wat("photo.txt"));
}

#ifndef _WIN32  // names differing only in letter case cannot both exist there
TEST(Plan, TwoChangesOfLetterCaseOntoOneName) {
    // Where letter case matters, Photo.txt and PHOTO.txt can both exist; only
    // the first may become photo.txt.
    DiskList l;
    l.add("Photo.txt", "first");
    l.add("PHOTO.txt", "second");
    // Both stems become "photo". Each entry may change the case of its own name, but the first has
    // already claimed photo.txt in this plan, so the second must be numbered.
    l.rules.casePolicy = CasePolicy::LowerStem;
    l.rules.conflictPolicy = ConflictPolicy::AutoNumber;
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].status, PlanStatus::Pending);
    EXPECT_EQ(l.plan[0].target, l.dir.wat("photo.txt"));
    EXPECT_EQ(l.plan[1].status, PlanStatus::Pending);
    EXPECT_EQ(l.plan[1].target, l.dir.wat("photo (1).txt"));
    l.executeAll();
    EXPECT_EQ(l.dir.read("photo.txt"), "first");
    EXPECT_EQ(l.dir.read("photo (1).txt"), "second");
    EXPECT_EQ(l.dir.snapshot().size(), 2u);
}
#endif

// After the run the entries point at n_001.txt and n_002.txt. The template gives each entry the
// same number again, so every target equals its source. The count of two renames is asserted
// first, so that the second build really follows a completed run.
TEST(Plan, SecondStartAfterARunRenamesNothing) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.nameTemplate = L"n_#";
    l.run();
    ASSERT_EQ(l.counters().renamed, 2);
    ASSERT_TRUE(l.build());
    for (const auto& item : l.plan) {
        EXPECT_EQ(item.status, PlanStatus::Unchanged);
        EXPECT_EQ(item.target, item.source);
    }
    EXPECT_EQ(l.plan[0].source, l.dir.wat("n_001.txt"));
}

// The source follows the file to x_a.txt, but the new name is computed from the name at intake.
// Clearing the rules therefore plans a move back to a.txt; computed from the current name, it
// would be Unchanged.
TEST(Plan, NewRulesAfterARunStartFromTheCurrentFile) {
    DiskList l;
    l.add("a.txt", "A");
    l.rules.prefix = L"x_";
    l.run();
    l.rules = RuleSettings{};  // back to the name at intake
    ASSERT_TRUE(l.build());
    EXPECT_EQ(l.plan[0].status, PlanStatus::Pending);
    EXPECT_EQ(l.plan[0].source, l.dir.wat("x_a.txt"));
    EXPECT_EQ(l.plan[0].target, l.dir.wat("a.txt"));
    l.executeAll();
    EXPECT_EQ(l.dir.read("a.txt"), "A");
    EXPECT_EQ(l.dir.snapshot().size(), 1u);
}

#ifndef _WIN32  // POSIX links, modes, pipes or users
// The plan cannot see b.txt, so the item is Pending. The second step of the move then finds the
// file there, refuses, and takes the first step back; without that refusal b.txt would be
// overwritten.
TEST(Plan, FolderThatCannotBeListedCountsAsEmptyAndTheMoveStillRefuses) {
    DiskList l;
    l.add("box/a.txt", "A");
    l.dir.write("box/b.txt", "B");
    // The other user must be able to pass through the outer folder to reach box at all.
    ASSERT_EQ(chmod(l.dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(l.dir.at("box").c_str(), 0333), 0);  // may be written and entered, not read
    l.rules.findText = L"a";
    l.rules.replaceText = L"b";
    l.rules.conflictPolicy = ConflictPolicy::Skip;
    // Run as an unprivileged user, because root may read the folder whatever its mode. The
    // statuses before and after execution come back as one string and are checked outside.
    const auto result = test::runAsNobody([&] {
        l.build();
        std::string out = std::to_string(int(l.plan[0].status));
        l.executeAll();
        return out + "|" + std::to_string(int(l.plan[0].status)) + "|" + wideToUtf8(planItemText(l.plan[0]));
    });
    ASSERT_TRUE(result.has_value());
    // Only the start and the end of the text are compared, as what stands between them is not
    // fixed here.
    const std::string prefix = std::to_string(int(PlanStatus::Pending)) + "|" + std::to_string(int(PlanStatus::Failed)) + "|第二步失败：目标文件已存在（";
    EXPECT_EQ(result->substr(0, prefix.size()), prefix);
    EXPECT_TRUE(result->ends_with("；已回滚"));
    // Reading is allowed again before the checks below, which have to look into the folder for
    // leftover temporary names.
    ASSERT_EQ(chmod(l.dir.at("box").c_str(), 0755), 0);
    EXPECT_EQ(l.dir.read("box/a.txt"), "A");
    EXPECT_EQ(l.dir.read("box/b.txt"), "B");
    EXPECT_TRUE(test::leftoverTemps(l.dir).empty());
}
#endif

}  // namespace
}  // namespace zv
