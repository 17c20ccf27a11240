#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text.h"
#include "list/file_list.h"
#include "list/list_invariants.h"

namespace zv {
namespace {

std::vector<std::wstring> pathsOf(const FileList& list) {
    std::vector<std::wstring> out;
    for (const FileEntry& e : list.entries()) out.push_back(e.path);
    return out;
}

TEST(PathKey, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(pathKey(L"C:\\Data\\A.TXT"), L"c:\\data\\a.txt");
    EXPECT_EQ(pathKey(L"/x/\u00C4\u00E4Z@[`{"), L"/x/\u00C4\u00E4z@[`{");
    EXPECT_EQ(pathKey(L""), L"");
}

TEST(FileList, AddFileKeepsOneEntryPerKey) {
    struct Step {
        const wchar_t* path;
        bool added;
    };
    const Step steps[] = {
        {L"C:\\Data\\A.txt", true},
        {L"c:\\data\\a.TXT", false},  // same key
        {L"C:/Data/A.txt", true},     // another separator is another key
        {L"C:\\Data\\\u00E4.txt", true},
        {L"C:\\Data\\\u00C4.txt", true},  // non-ASCII letters are not folded
        {L"C:\\Data\\A.txt\\", true},     // a trailing separator counts
        {L"Data\\A.txt", true},           // relative and absolute differ
    };
    FileList list;
    size_t expected = 0;
    for (const Step& s : steps) {
        list.addFile(s.path, windowsPathStyle());
        if (s.added) ++expected;
        ASSERT_EQ(list.entries().size(), expected) << "after " << wideToUtf8(s.path);
        if (s.added) {
            EXPECT_EQ(list.entries().back().path, s.path);
        }
    }
    EXPECT_EQ(test::listProblems(list), "");
}

TEST(FileList, NewEntryHoldsPathNameAndPosition) {
    FileList list;
    list.addFile(L"/a/one.txt", posixPathStyle());
    list.addFile(L"/a/two.txt", posixPathStyle());
    const FileEntry& e = list.entries()[1];
    EXPECT_EQ(e.path, L"/a/two.txt");
    EXPECT_EQ(e.name, L"two.txt");
    EXPECT_EQ(e.index, 1);
    EXPECT_TRUE(e.renamedName.empty());
    EXPECT_FALSE(e.renamed);
}

TEST(FileList, NameIsTheLastComponentAfterTheRoot) {
    struct Case {
        const wchar_t* path;
        bool windows;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"C:\\Data\\a.txt", true, L"a.txt"},
        {L"C:/Data/a.txt", true, L"a.txt"},
        {L"C:\\Data/sub\\b.txt", true, L"b.txt"},
        {L"C:a.txt", true, L"a.txt"},
        {L"C:", true, L""},
        {L"C:\\", true, L""},
        {L"\\\\server\\share\\c.txt", true, L"c.txt"},
        {L"\\\\server", true, L""},
        {L"C:\\Data\\", true, L""},
        {L"plain.txt", true, L"plain.txt"},
        {L"/home/u/a\\b.txt", false, L"a\\b.txt"},  // a backslash is a character on Linux
        {L"/home/u/C:x", false, L"C:x"},
        {L"/", false, L""},
        {L"//host/x.txt", false, L"x.txt"},
        {L"/home/u/dir/", false, L""},
        {L"rel.txt", false, L"rel.txt"},
    };
    for (const Case& c : cases) {
        FileList list;
        list.addFile(c.path, c.windows ? windowsPathStyle() : posixPathStyle());
        ASSERT_EQ(list.entries().size(), 1u);
        EXPECT_EQ(list.entries()[0].name, c.name) << wideToUtf8(c.path);
    }
}

TEST(FileList, RemoveEntryClosesTheGapAndRenumbers) {
    FileList list;
    for (const wchar_t* p : {L"/d/a", L"/d/b", L"/d/c", L"/d/e"}) list.addFile(p, posixPathStyle());
    list.removeEntry(1);
    EXPECT_EQ(pathsOf(list), (std::vector<std::wstring>{L"/d/a", L"/d/c", L"/d/e"}));
    EXPECT_EQ(list.entries()[1].index, 1);
    EXPECT_EQ(list.entries()[2].index, 2);
    EXPECT_EQ(test::listProblems(list), "");

    // The removed file can come back, at the end.
    list.addFile(L"/D/B", posixPathStyle());
    EXPECT_EQ(list.entries().back().path, L"/D/B");
    EXPECT_EQ(list.entries().back().index, 3);

    for (int32_t bad : {-1, 4, 100}) list.removeEntry(bad);
    EXPECT_EQ(list.entries().size(), 4u);
    EXPECT_EQ(test::listProblems(list), "");
}

TEST(FileList, ClearEmptiesEntriesKeysAndOrder) {
    FileList list;
    for (const wchar_t* p : {L"/d/a", L"/d/b"}) list.addFile(p, posixPathStyle());
    int32_t selected = 1;
    list.reorder(selected, {});
    list.clear();
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(list.keys().empty());
    EXPECT_TRUE(list.displayOrder().empty());
    list.addFile(L"/d/a", posixPathStyle());
    EXPECT_EQ(list.entries().size(), 1u);
    EXPECT_EQ(list.entries()[0].index, 0);
}

// A rename and its undo move the key with the path, so the renamed file
// cannot be added twice and neither can the original after the undo.
TEST(FileList, ARenameAndItsUndoMoveTheKey) {
    FileList list;
    list.addFile(L"/d/a.txt", posixPathStyle());
    list.addFile(L"/d/x.txt", posixPathStyle());
    list.applyRename(0, L"/d/b.txt", posixPathStyle());
    EXPECT_EQ(list.entries()[0].path, L"/d/b.txt");
    EXPECT_EQ(list.entries()[0].name, L"a.txt");  // the name at intake stays
    EXPECT_EQ(list.entries()[0].renamedName, L"b.txt");
    EXPECT_TRUE(list.entries()[0].renamed);
    list.addFile(L"/d/B.TXT", posixPathStyle());
    EXPECT_EQ(list.entries().size(), 2u);
    list.addFile(L"/d/a.txt", posixPathStyle());  // the old path is free again
    EXPECT_EQ(list.entries().size(), 3u);
    list.removeEntry(2);

    list.applyUndo({UndoPair{L"/d/b.txt", L"/d/a.txt"}}, posixPathStyle());
    EXPECT_EQ(list.entries()[0].renamedName, L"");
    EXPECT_FALSE(list.entries()[0].renamed);
    list.addFile(L"/d/A.txt", posixPathStyle());
    EXPECT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(test::listProblems(list), "");

    list.applyRename(5, L"/d/zzz", posixPathStyle());
    list.applyRename(-1, L"/d/zzz", posixPathStyle());
    list.applyUndo({UndoPair{L"/d/nobody", L"/d/zzz"}}, posixPathStyle());
    EXPECT_EQ(pathsOf(list), (std::vector<std::wstring>{L"/d/a.txt", L"/d/x.txt"}));
}

// Entry 1's file vanished from the disk and entry 0 was renamed onto its path:
// both hold one key, which must stay until neither does.
TEST(FileList, KeySharedAfterARenameStaysUntilItsLastHolderGoes) {
    FileList list;
    list.addFile(L"/d/a.txt", posixPathStyle());
    list.addFile(L"/d/b.txt", posixPathStyle());
    list.applyRename(0, L"/d/B.txt", posixPathStyle());
    EXPECT_EQ(test::listProblems(list), "");

    list.removeEntry(1);
    EXPECT_TRUE(list.keys().count(L"/d/b.txt"));
    list.addFile(L"/d/b.txt", posixPathStyle());
    EXPECT_EQ(list.entries().size(), 1u);

    list.applyRename(0, L"/d/c.txt", posixPathStyle());
    EXPECT_FALSE(list.keys().count(L"/d/b.txt"));
    list.addFile(L"/d/b.txt", posixPathStyle());
    EXPECT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(test::listProblems(list), "");
}

}  // namespace
}  // namespace zv
