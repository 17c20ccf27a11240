// The preview: new names and conflict marks over real folders.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/folder_index.h"
#include "engine/naming.h"
#include "engine/report.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::DiskList;

TEST(Preview, DuplicateWithinTheBatchMarksOnlyTheLaterEntry) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.nameTemplate = L"x";
    l.preview();
    EXPECT_EQ(l.rows[0].newName, L"x.txt");
    EXPECT_FALSE(l.rows[0].conflicted());
    EXPECT_EQ(l.rows[0].conflict, ConflictKind::None);
    EXPECT_EQ(l.rows[1].newName, L"x.txt");
    EXPECT_TRUE(l.rows[1].conflicted());
    EXPECT_EQ(l.rows[1].conflict, ConflictKind::DuplicateInBatch);
}

// A duplicate names the entry that has the name first.
TEST(Preview, ADuplicateKnowsWhoHasTheNameFirst) {
    DiskList l;
    for (const char* f : {"a.txt", "b.txt", "c.md", "d.txt"}) l.add(f);
    l.rules.nameTemplate = L"x";
    l.preview();
    EXPECT_EQ(l.rows[0].sameAs, -1);
    EXPECT_EQ(l.rows[1].sameAs, 0);
    EXPECT_EQ(l.rows[2].sameAs, -1);  // x.md
    EXPECT_EQ(l.rows[3].sameAs, 0);
}

// A new name no file may have is marked with what is wrong with it, on the
// preview and in the plan alike, and nothing is asked of the disk for it.
TEST(Preview, NamesThatCannotBeHadAreMarkedWithTheirReason) {
    const struct {
        const char* file;
        std::wstring suffix;
        NameProblem problem;
    } cases[] = {
        {"a.txt", L"\u0001", NameProblem::ControlCharacter},
        {"b.txt", L"*", NameProblem::RefusedCharacter},
        {"c.txt", std::wstring(300, L'\u00e9'), NameProblem::NameTooLong},  // over 255 bytes and units
        {"d.txt", L"", NameProblem::None},
    };
    DiskList l;
    for (const auto& c : cases) l.add(c.file);
#ifndef _WIN32  // a device there, not a file
    l.add("nul");
#endif
    // One suffix for every file at a time: each pass refuses every row but
    // for the last, which changes no name.
    for (size_t i = 0; i < std::size(cases); ++i) {
        l.rules.suffix = cases[i].suffix;
        const int before = l.fs.statusQueries;
        l.preview();
        const PreviewRow& row = l.rows[i];
        EXPECT_EQ(row.check.problem, cases[i].problem) << cases[i].file;
        EXPECT_EQ(row.conflict == ConflictKind::NameRefused, cases[i].problem != NameProblem::None) << cases[i].file;
        if (cases[i].problem != NameProblem::None) {
            l.build();
            EXPECT_EQ(l.plan[i].status, PlanStatus::Failed);
            EXPECT_EQ(l.plan[i].reason, PlanReason::InvalidTargetName);
            EXPECT_EQ(planItemText(l.plan[i], l.fs.pathStyle()), nameCheckText(row.check, l.fs.pathStyle()));
            const std::vector<PlanItem> fromRows = l.engine.buildPlan(l.rules, l.entries, l.rows);
            EXPECT_EQ(fromRows[i].nameCheck.problem, cases[i].problem);
        }
        EXPECT_EQ(l.fs.statusQueries - before, 0);  // a refused name is never looked up
    }
#ifndef _WIN32
    // A reserved device name, spelled as the file already is, is no change and no mark.
    EXPECT_EQ(l.rows[4].conflict, ConflictKind::None);
#endif
}

// Numbering follows the order given for it, not the order of the list.
TEST(Preview, NumbersFollowTheOrderGivenForThem) {
    DiskList l;
    for (const char* f : {"IMG_10.JPG", "IMG_2.JPG", "IMG_1.JPG"}) l.add(f);
    l.rules.nameTemplate = L"trip_#";
    const std::vector<int32_t> places = {2, 1, 0};
    PassControl control;
    control.numbering = &places;
    const PreviewPass pass = l.engine.preview(l.rules, l.entries, nullptr, control);
    EXPECT_EQ(pass.rows[0].newName, L"trip_003.JPG");
    EXPECT_EQ(pass.rows[1].newName, L"trip_002.JPG");
    EXPECT_EQ(pass.rows[2].newName, L"trip_001.JPG");
    // The plan takes the names the preview gave.
    const std::vector<PlanItem> plan = l.engine.buildPlan(l.rules, l.entries, pass.rows);
    EXPECT_EQ(fileNameOf(plan[0].target, l.fs.pathStyle()), L"trip_003.JPG");
    // Without an order, or with one that is not one place per entry, the list's own.
    const std::vector<int32_t> short_ = {0};
    control.numbering = &short_;
    EXPECT_EQ(l.engine.preview(l.rules, l.entries, nullptr, control).rows[0].newName, L"trip_001.JPG");
}

TEST(Preview, DuplicatesIgnoreLetterCaseAndFolders) {
    DiskList l;
    l.list("Photo.txt");
    l.list("PHOTO.txt");
    l.add("one/c.txt");
    l.add("two/d.txt");
    l.rules.prefix = L"x_";
    l.preview();
    // Two new names that differ only in letter case are one name where case
    // does not count.
    EXPECT_EQ(l.rows[0].newName, L"x_Photo.txt");
    EXPECT_EQ(l.rows[1].newName, L"x_PHOTO.txt");
    EXPECT_FALSE(l.rows[0].conflicted());
    EXPECT_EQ(l.rows[1].conflict, ConflictKind::DuplicateInBatch);

    l.rules = RuleSettings{};
    l.rules.nameTemplate = L"x";
    l.entries.erase(l.entries.begin(), l.entries.begin() + 2);
    l.preview();
    EXPECT_FALSE(l.rows[0].conflicted());  // one/c.txt → one/x.txt
    EXPECT_TRUE(l.rows[1].conflicted());  // two/d.txt → two/x.txt: same name, other folder
    EXPECT_EQ(l.rows[1].conflict, ConflictKind::DuplicateInBatch);
}

TEST(Preview, SomethingOfThatNameInTheFolder) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.add("c.txt");
    l.dir.write("new_b.txt", "other");
    std::filesystem::create_directory(l.dir.at("new_c.txt"));
    l.rules.prefix = L"new_";
    l.preview();
    EXPECT_FALSE(l.rows[0].conflicted());
    EXPECT_TRUE(l.rows[1].conflicted());
    EXPECT_EQ(l.rows[1].conflict, ConflictKind::ExistsInFolder);
    EXPECT_TRUE(l.rows[2].conflicted());  // a folder counts too
    EXPECT_EQ(l.rows[2].conflict, ConflictKind::ExistsInFolder);
}

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(Preview, LinksAreFollowed) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.dir.write("real.txt", "r");
    ASSERT_EQ(symlink("real.txt", l.dir.at("new_a.txt").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.txt", l.dir.at("new_b.txt").c_str()), 0);
    l.rules.prefix = L"new_";
    l.preview();
    EXPECT_TRUE(l.rows[0].conflicted());
    EXPECT_FALSE(l.rows[1].conflicted());  // a dangling link answers "nothing there"
}
#endif

TEST(Preview, UnchangedNameIsNotMarkedButStillCountsForDuplicates) {
    DiskList l;
    l.add("x.txt");
    l.add("y.txt");
    l.rules.findText = L"y";
    l.rules.replaceText = L"x";
    l.preview();
    EXPECT_EQ(l.rows[0].newName, L"x.txt");
    EXPECT_FALSE(l.rows[0].conflicted());  // its own file does not count
    EXPECT_TRUE(l.rows[1].conflicted());
    EXPECT_EQ(l.rows[1].conflict, ConflictKind::DuplicateInBatch);
}

// Rules that give no name mark every row with the character that stops them.
TEST(Preview, FailedRulesMarkTheRowsWithTheRefusedCharacter) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.nameTemplate = L"x";  // a pass that marks b.txt's x.txt as a duplicate
    l.preview();
    ASSERT_TRUE(l.rows[1].conflicted());
    l.rules.nameTemplate = L"a:b";
    const int before = l.fs.statusQueries;
    l.preview();
    for (const PreviewRow& row : l.rows) {
        EXPECT_EQ(row.newName, L"");
        EXPECT_EQ(row.conflict, ConflictKind::NameRefused);
        EXPECT_EQ(row.check.problem, NameProblem::TemplateRefused);
        EXPECT_EQ(row.check.detail, uint32_t(L':'));
        EXPECT_EQ(nameCheckText(row.check, l.fs.pathStyle()), L"模板含有不允许的字符“:”");
    }
    EXPECT_EQ(l.fs.statusQueries, before);  // empty names are never looked up
}

TEST(Preview, EmptyListDoesNothing) {
    DiskList l;
    l.preview();
    EXPECT_TRUE(l.entries.empty());
    EXPECT_EQ(l.fs.statusQueries + l.fs.listingsRead, 0);
}

TEST(Preview, ChangeOfLetterCaseOnlyIsNotAConflictWithItself) {
    DiskList l;
    l.add("photo.JPG");
    l.rules.casePolicy = CasePolicy::LowerExtension;
    l.preview();
    EXPECT_EQ(l.rows[0].newName, L"photo.jpg");
    EXPECT_FALSE(l.rows[0].conflicted());
}

#ifndef _WIN32  // names differing only in letter case cannot both exist there
TEST(Preview, ChangeOfLetterCaseOntoAnotherFileSpelledSoIsAConflict) {
    // Where letter case matters both names can exist side by side.
    DiskList l;
    l.add("photo.JPG");
    l.dir.write("photo.jpg", "another picture");
    l.rules.casePolicy = CasePolicy::LowerExtension;
    l.preview();
    EXPECT_TRUE(l.rows[0].conflicted());
    EXPECT_EQ(l.rows[0].conflict, ConflictKind::ExistsInFolder);
}
#endif

TEST(Preview, AfterARunTheListLooksSettled) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.prefix = L"new_";
    l.run();
    ASSERT_TRUE(l.entries[0].renamed);
    l.preview();
    for (size_t i = 0; i < l.rows.size(); ++i) EXPECT_FALSE(l.rows[i].conflicted()) << wideToUtf8(l.entries[i].path);
    EXPECT_EQ(l.rows[0].newName, L"new_a.txt");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A list long enough to be named in pieces on several threads gives every
// entry the name it gets alone, for each kind of rule (a regular expression
// with a group, a numbered template, a case rule), and the duplicate marks
// still go to the later entry of each pair.
TEST(Preview, ALongListNamedInPiecesMatchesNamingOneByOne) {
    RenameEngine engine(platformFileSystem());
    std::vector<FileEntry> entries(20000);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = L"Shot " + std::to_wstring(i % 15000) + L".JPG";
        entries[i].path = L"/nonexistent-tolvane-folder/" + entries[i].name;
        entries[i].index = int32_t(i);
    }
    RuleSettings regex;
    regex.useRegex = true;
    regex.findText = L"(\\w+) (\\d+)";
    regex.replaceText = L"$2-$1";
    RuleSettings numbered;
    numbered.nameTemplate = L"img_#_*";
    numbered.casePolicy = CasePolicy::LowerStem;
    for (const RuleSettings& rules : {regex, numbered}) {
        const std::vector<PreviewRow> rows = engine.preview(rules, entries);
        for (size_t i = 0; i < entries.size(); i += 997) {
            std::wstring alone;
            ASSERT_TRUE(computeName(rules, entries[i], alone));
            EXPECT_EQ(rows[i].newName, alone) << i;
        }
    }
    const std::vector<PreviewRow> rows = engine.preview(regex, entries);
    EXPECT_EQ(rows[100].newName, L"100-Shot.JPG");
    EXPECT_FALSE(rows[100].conflicted());
    EXPECT_EQ(rows[15100].newName, L"100-Shot.JPG");
    EXPECT_TRUE(rows[15100].conflicted());
}


// A pattern that runs away on every name: the pass stops drawing steps once
// its own budget is spent, and every name it did not work out is Undecided,
// never a guess. A plan from those rows skips them with the reason.
TEST(Preview, APassHasABudgetOfItsOwnAndAStop) {
    DiskList l;
    for (int i = 0; i < 40; ++i) l.list("aaaaaaaaaaaaaaaaaaaaaaaa!_" + std::to_string(i) + ".txt");
    l.add("plain.txt");
    l.rules.useRegex = true;
    l.rules.findText = L"(a*)*\\1\\d|!";
    l.rules.replaceText = L"-";

    PassControl control;
    control.regexSteps = 5000000;  // a couple of names' worth
    PreviewPass pass = l.engine.preview(l.rules, l.entries, nullptr, control);
    EXPECT_TRUE(pass.cutShort);
    EXPECT_EQ(pass.pattern.state, PatternState::GaveUp);
    for (size_t i = 0; i < 40; ++i) {
        EXPECT_TRUE(pass.rows[i].undecided()) << i;
        EXPECT_TRUE(pass.rows[i].newName.empty()) << i;
    }

    std::atomic<bool> stop{true};
    control = PassControl{};
    control.stop = &stop;
    pass = l.engine.preview(l.rules, l.entries, nullptr, control);
    EXPECT_TRUE(pass.cutShort);
    for (const PreviewRow& row : pass.rows) EXPECT_TRUE(row.undecided());

    const std::vector<PlanItem> plan = l.engine.buildPlan(l.rules, l.entries, pass.rows);
    for (const PlanItem& item : plan) {
        EXPECT_EQ(item.status, PlanStatus::Skipped);
        EXPECT_EQ(item.reason, PlanReason::NameUndecided);
    }
    // Worked out again without the preview, the plan still never guesses.
    const std::vector<PlanItem> fresh = l.engine.buildPlan(l.rules, l.entries);
    EXPECT_EQ(fresh[0].reason, PlanReason::NameUndecided);
    EXPECT_EQ(fresh[40].status, PlanStatus::Unchanged);  // "plain.txt" holds no '!' … and no a's to try
}

// The folders a preview reads may be kept from pass to pass: a keystroke
// then asks the disk nothing more for names that are not there.
TEST(Preview, AKeptIndexAsksTheDiskOnlyOnce) {
    DiskList l;
    for (int i = 0; i < 200; ++i) l.add("k" + std::to_string(i) + ".txt");
    l.fs.exactListings = true;
    if (!l.fs.listingCovers(L"k_new.txt"))
        GTEST_SKIP() << "this file system does not promise that its listing answers as a status query would";
    FolderIndex kept(l.fs);
    l.rules.suffix = L"_a";
    l.engine.preview(l.rules, l.entries, &kept, PassControl{});
    const int statuses = l.fs.statusQueries, listings = l.fs.listingsRead + l.fs.exactListingsRead;
    for (const wchar_t* suffix : {L"_ab", L"_abc", L"_abcd"}) {
        l.rules.suffix = suffix;
        const PreviewPass pass = l.engine.preview(l.rules, l.entries, &kept, PassControl{});
        EXPECT_FALSE(pass.rows[0].conflicted());
    }
    EXPECT_EQ(l.fs.statusQueries, statuses);
    EXPECT_EQ(l.fs.listingsRead + l.fs.exactListingsRead, listings);
}

}  // namespace
}  // namespace zv
