// The preview: new names and conflict marks over real folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/naming.h"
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
    EXPECT_EQ(l.entries[0].newName, L"x.txt");
    EXPECT_EQ(l.entries[0].status, None);
    EXPECT_EQ(l.entries[0].message, L"");
    EXPECT_EQ(l.entries[1].newName, L"x.txt");
    EXPECT_EQ(l.entries[1].status, Conflict);
    EXPECT_EQ(l.entries[1].message, L"与本批次其他文件目标重复");
}

TEST(Preview, DuplicatesIgnoreLetterCaseAndFolders) {
    DiskList l;
    l.add("A.txt");
    l.add("b.txt");
    l.add("one/c.txt");
    l.add("two/d.txt");
    l.rules.useRegex = true;
    l.rules.findText = L"^[Ab]$";  // A → Same, b → same
    l.rules.replaceText = L"Same";
    l.rules.includeExtension = false;
    l.preview();
    EXPECT_EQ(l.entries[0].newName, L"Same.txt");
    EXPECT_EQ(l.entries[1].newName, L"Same.txt");
    EXPECT_EQ(l.entries[1].status, Conflict);

    l.rules = RuleSettings{};
    l.rules.nameTemplate = L"x";
    l.entries.erase(l.entries.begin(), l.entries.begin() + 2);
    l.preview();
    EXPECT_EQ(l.entries[0].status, None);  // one/c.txt → one/x.txt
    EXPECT_EQ(l.entries[1].status, Conflict);  // two/d.txt → two/x.txt: same name, other folder
    EXPECT_EQ(l.entries[1].message, L"与本批次其他文件目标重复");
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
    EXPECT_EQ(l.entries[0].status, None);
    EXPECT_EQ(l.entries[1].status, Conflict);
    EXPECT_EQ(l.entries[1].message, L"目标目录中已存在同名文件");
    EXPECT_EQ(l.entries[2].status, Conflict);  // a folder counts too
    EXPECT_EQ(l.entries[2].message, L"目标目录中已存在同名文件");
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
    EXPECT_EQ(l.entries[0].status, Conflict);
    EXPECT_EQ(l.entries[1].status, None);  // a dangling link answers "nothing there"
}
#endif

TEST(Preview, UnchangedNameIsNotMarkedButStillCountsForDuplicates) {
    DiskList l;
    l.add("x.txt");
    l.add("y.txt");
    l.rules.findText = L"y";
    l.rules.replaceText = L"x";
    l.preview();
    EXPECT_EQ(l.entries[0].newName, L"x.txt");
    EXPECT_EQ(l.entries[0].status, None);  // its own file does not count
    EXPECT_EQ(l.entries[1].status, Conflict);
    EXPECT_EQ(l.entries[1].message, L"与本批次其他文件目标重复");
}

TEST(Preview, FailedRulesLeaveAnEmptyNameAndNoMark) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.entries[0].status = Conflict;
    l.entries[0].message = L"old";
    l.rules.nameTemplate = L"a:b";
    const int before = l.fs.statusQueries;
    l.preview();
    for (const auto& e : l.entries) {
        EXPECT_EQ(e.newName, L"");
        EXPECT_EQ(e.status, None);
        EXPECT_EQ(e.message, L"");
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
    l.rules.casePolicy = LowerExtension;
    l.preview();
    EXPECT_EQ(l.entries[0].newName, L"photo.jpg");
    EXPECT_EQ(l.entries[0].status, None);
}

#ifndef _WIN32  // names differing only in letter case cannot both exist there
TEST(Preview, ChangeOfLetterCaseOntoAnotherFileSpelledSoIsAConflict) {
    // Where letter case matters both names can exist side by side.
    DiskList l;
    l.add("photo.JPG");
    l.dir.write("photo.jpg", "another picture");
    l.rules.casePolicy = LowerExtension;
    l.preview();
    EXPECT_EQ(l.entries[0].status, Conflict);
    EXPECT_EQ(l.entries[0].message, L"目标目录中已存在同名文件");
}
#endif

TEST(Preview, AfterARunTheListLooksSettled) {
    DiskList l;
    l.add("a.txt");
    l.add("b.txt");
    l.rules.prefix = L"new_";
    l.run();
    ASSERT_EQ(l.entries[0].status, Renamed);
    l.preview();
    for (const auto& e : l.entries) {
        EXPECT_EQ(e.status, None) << wideToUtf8(e.path);
        EXPECT_EQ(e.message, L"");
    }
    EXPECT_EQ(l.entries[0].newName, L"new_a.txt");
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
    numbered.casePolicy = 1;
    for (const RuleSettings& rules : {regex, numbered}) {
        engine.preview(rules, entries);
        for (size_t i = 0; i < entries.size(); i += 997) {
            std::wstring alone;
            ASSERT_TRUE(computeName(rules, entries[i], alone));
            EXPECT_EQ(entries[i].newName, alone) << i;
        }
    }
    engine.preview(regex, entries);
    EXPECT_EQ(entries[100].newName, L"100-Shot.JPG");
    EXPECT_EQ(entries[100].status, None);
    EXPECT_EQ(entries[15100].newName, L"100-Shot.JPG");
    EXPECT_EQ(entries[15100].status, Conflict);
}

}  // namespace
}  // namespace zv
