// The short cuts of a fast pass give exactly the answers of the slow way:
// a preview that answers from one folder listing marks what status queries
// would mark, and a regular expression compiled once per pass replaces as
// one compiled per name does.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/naming.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::TempDir;

// The platform's file system as the scripted one passes it on: by default
// with its folder listings hidden, so every existence test of a preview is a
// status query (the slow way); with them, the fast way.
struct QueriesOnly final : test::ScriptedFileSystem {
    QueriesOnly() : ScriptedFileSystem(platformFileSystem()) {}
};
struct CountingQueries final : test::ScriptedFileSystem {
    CountingQueries() : ScriptedFileSystem(platformFileSystem()) { exactListings = true; }
};

// Enough entries asking about one folder that the fast pass lists it.
constexpr int Filler = 80;

// Entries whose files live in `dir` and whose name at intake (which the
// rules turn into the new name; with no rules it is the new name) is each
// of `targets`, after Filler entries aiming at free names.
std::vector<FileEntry> entriesAiming(const TempDir& dir, const std::vector<std::wstring>& targets) {
    std::vector<FileEntry> entries;
    auto add = [&](const std::wstring& target) {
        FileEntry e;
        e.path = dir.wat("source_" + std::to_string(entries.size()) + ".dat");
        e.name = target;
        e.index = static_cast<int32_t>(entries.size());
        entries.push_back(e);
    };
    for (int k = 0; k < Filler; ++k) add(L"free_" + std::to_wstring(k) + L".txt");
    for (const auto& t : targets) add(t);
    return entries;
}

void expectSameMarks(const std::vector<PreviewRow>& fast, const std::vector<PreviewRow>& slow) {
    ASSERT_EQ(fast.size(), slow.size());
    for (size_t i = 0; i < fast.size(); ++i) {
        SCOPED_TRACE(wideToUtf8(slow[i].newName));
        EXPECT_EQ(fast[i].newName, slow[i].newName);
        EXPECT_EQ(fast[i].conflict, slow[i].conflict);
    }
}

#ifndef _WIN32  // links, pipes and raw bytes in names
TEST(FastPreview, ListingAnswersAsStatusQueriesDo) {
    TempDir dir;
    dir.write("taken.txt", "t");
    dir.write("Case.txt", "c");
    dir.write("\xC3\xA9.txt", "e");  // é.txt
    dir.write("\xFF.txt", "raw");    // not UTF-8
    dir.write("deeper/x", "x");
    ASSERT_EQ(symlink("taken.txt", dir.at("tofile").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dir.at("dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop", dir.at("loop").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0600), 0);

    struct Case {
        std::wstring target;
        bool conflict;
    };
    const std::vector<Case> cases = {
        {L"taken.txt", true},
        {L"deeper", true},                     // a folder
        {L"tofile", true},                     // a link to a file
        {L"dangling", false},                       // a link to nothing is nothing
        {L"loop", false},                           // so is a link to itself
        {L"fifo", true},                       // neither file nor folder
        {L"\u00E9.txt", true},                 // listed under its UTF-8 bytes
        {std::wstring{0xDCC3, 0xDCA9} + L".txt", true},  // the same bytes, escaped one by one
        {std::wstring{0xDCFF} + L".txt", true},          // a byte that is no UTF-8
        {L"deeper/x", true},                   // reaches into a subfolder
        {L"..", true},
        {std::wstring(L"taken.txt\0tail", 14), true},  // the path ends at the NUL
        {L"missing.txt", false},
        {std::wstring(300, L'n'), true},            // too long for a name: refused, asked of nobody
    };
    std::vector<std::wstring> targets;
    for (const auto& c : cases) targets.push_back(c.target);

    const std::vector<FileEntry> entries = entriesAiming(dir, targets);
    CountingQueries fastFs;
    const std::vector<PreviewRow> fast = RenameEngine(fastFs).preview(RuleSettings{}, entries);
    QueriesOnly slowFs;
    const std::vector<PreviewRow> slow = RenameEngine(slowFs).preview(RuleSettings{}, entries);

    expectSameMarks(fast, slow);
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(wideToUtf8(cases[k].target));
        EXPECT_EQ(slow[Filler + k].conflicted(), cases[k].conflict);
    }

    // Where the folder's file system makes the promise, the listing did the work.
    NameSet names;
    if (platformFileSystem().listExactNames(dir.wpath(), names)) {
        EXPECT_EQ(fastFs.exactListingsRead, 1);
        EXPECT_LT(fastFs.statusQueries, Filler);
        // Case matters on such a file system: only "Case.txt" is there.
        EXPECT_FALSE(names.contains(L"case.txt"));
        EXPECT_TRUE(names.contains(L"Case.txt"));
    }
}

TEST(FastPreview, ExactListingHoldsEveryNameOfTheFolder) {
    TempDir dir;
    dir.write("a.txt", "a");
    dir.write("sub/b.txt", "b");
    dir.write("\xFF", "raw");
    ASSERT_EQ(symlink("nowhere", dir.at("link").c_str()), 0);
    NameSet names;
    if (!platformFileSystem().listExactNames(dir.wpath(), names)) GTEST_SKIP() << "no exact listing here";
    std::vector<FolderItem> items;
    ASSERT_TRUE(platformFileSystem().listFolder(dir.wpath(), items));
    EXPECT_EQ(names.size(), items.size());
    for (const auto& item : items) EXPECT_TRUE(names.contains(item.name)) << wideToUtf8(item.name);
    EXPECT_FALSE(names.contains(L"A.txt"));
    EXPECT_FALSE(names.contains(L"b.txt"));  // only in the subfolder
    EXPECT_FALSE(platformFileSystem().listExactNames(dir.wpath() + L"/a.txt", names));  // not a folder
    EXPECT_EQ(names.size(), 0u);
    EXPECT_FALSE(platformFileSystem().listExactNames(dir.wpath() + L"/none", names));
}

TEST(FastPreview, ListingSpeaksOnlyForPlainNames) {
    FileSystem& fs = platformFileSystem();
    struct Case {
        std::wstring name;
        bool covered;
    };
    const Case cases[] = {
        {L"a.txt", true},
        {L"back\\slash", true},  // an ordinary character here
        {L"\u00E9\u4E2D\uE000\uFFFD", true},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"a/b", false},
        {std::wstring(L"a\0b", 3), false},
        {std::wstring{0xD83D, 0xDE00}, false},  // a pair: written as one character
        {std::wstring{0xDCFF}, false},          // an escaped byte
        {std::wstring(1, wchar_t(0x10041)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wideToUtf8(c.name));
        EXPECT_EQ(fs.listingCovers(c.name), c.covered);
    }
}
#endif

TEST(FastPreview, RulesThatChangeEveryNameGiveTheSameMarks) {
    TempDir dir;
    for (int k = 0; k < 120; ++k) dir.write("IMG_" + std::to_string(1000 + k) + ".JPG", "x");
    dir.write("photo-1005.JPG", "taken");
    dir.write("photo-1007.jpg", "taken in lower case");
    auto listed = [&] {
        std::vector<FileEntry> entries;
        for (int k = 0; k < 120; ++k) {
            FileEntry e;
            e.path = dir.wat("IMG_" + std::to_string(1000 + k) + ".JPG");
            e.name = fileNameOf(e.path, platformFileSystem().pathStyle());
            e.index = k;
            entries.push_back(e);
        }
        return entries;
    };
    RuleSettings rules;
    rules.findText = L"IMG_";
    rules.replaceText = L"photo-";
    const std::vector<FileEntry> entries = listed();
    CountingQueries fastFs;
    QueriesOnly slowFs;
    const std::vector<PreviewRow> fast = RenameEngine(fastFs).preview(rules, entries);
    const std::vector<PreviewRow> slow = RenameEngine(slowFs).preview(rules, entries);
    expectSameMarks(fast, slow);
    EXPECT_TRUE(slow[5].conflicted());
}

// A table of patterns, each over a few names: with one cache for the whole
// table (patterns switching as they go) and with none.
TEST(RegexCache, SameResultsAsCompilingForEachName) {
    struct Pattern {
        std::wstring find, replacement;
        bool ignoreCase, firstOnly;
    };
    const Pattern patterns[] = {
        {L"(\\d+)", L"[$1]", false, false},
        {L"(\\d+)", L"[$1]", false, true},
        {L"img", L"P", true, false},
        {L"img", L"P", false, false},
        {L"^", L"x_", false, false},
        {L"(", L"never", false, false},         // invalid: every name unchanged
        {L"(a*)*b", L"B", false, false},        // gives up on long runs of a
        {L"a|", L"<$&>", false, false},         // empty matches
        {L"(x)?y", L"$1$2$$$`$'", false, false},
        {L"\\<", L"lt", false, false},
    };
    const std::wstring names[] = {
        L"IMG_0042.JPG", L"a1b22", L"img_img", L"", L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", L"xy_y", L"a<b",
    };
    RegexCache cache;
    for (int round = 0; round < 2; ++round) {
        for (const auto& p : patterns) {
            for (const auto& n : names) {
                SCOPED_TRACE(wideToUtf8(p.find + L" on " + n));
                const std::wstring once = replaceInName(n, {p.find, p.replacement, p.ignoreCase, p.firstOnly, true});
                const std::wstring cached =
                    replaceInName(n, {p.find, p.replacement, p.ignoreCase, p.firstOnly, true}, &cache);
                EXPECT_EQ(cached, once);
            }
        }
    }
    EXPECT_EQ(replaceInName(L"a1b22", {L"(\\d+)", L"[$1]", false, false, true}, &cache), L"a[1]b[22]");
    EXPECT_EQ(replaceInName(L"a1b22", {L"(", L"x", false, false, true}, &cache), L"a1b22");
    EXPECT_EQ(replaceInName(L"IMG", {L"img", L"P", true, false, true}, &cache), L"P");
    EXPECT_EQ(replaceInName(L"IMG", {L"img", L"P", false, false, true}, &cache), L"IMG");
}

// A preview and a plan with a regular expression give what computeName
// gives one entry at a time.
TEST(RegexCache, PassesAgreeWithNamesComputedOneByOne) {
    test::DiskList l;
    for (const char* n : {"a1.txt", "b22.txt", "c.txt", "IMG_7.JPG"}) l.add(n);
    l.rules.useRegex = true;
    l.rules.findText = L"([a-z])(\\d*)";
    l.rules.replaceText = L"$2$1";
    l.rules.ignoreCase = true;
    l.preview();
    for (size_t i = 0; i < l.entries.size(); ++i) {
        std::wstring one;
        ASSERT_TRUE(computeName(l.rules, l.entries[i], one));
        EXPECT_EQ(l.rows[i].newName, one);
    }
    EXPECT_EQ(l.rows[0].newName, L"1a.txt");
    ASSERT_TRUE(l.build());
    ASSERT_EQ(l.plan.size(), 4u);
    EXPECT_TRUE(test::endsWith(l.plan[1].target, L"22b.txt"));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Many names, among them ones that differ in a unit or in length only, and
// names of every kind of unit.
TEST(NameSet, HoldsExactlyWhatWasPut) {
    NameSet set;
    EXPECT_FALSE(set.contains(L""));
    std::vector<std::wstring> names;
    for (int k = 0; k < 5000; ++k) names.push_back(L"IMG_" + std::to_wstring(k) + L".JPG");
    names.push_back(L"");
    names.push_back(std::wstring{0xDCFF, 0xD800, 0});
    names.push_back(L"\u00E9\u4E2D");
    for (const auto& n : names) set.insert(n);
    for (const auto& n : names) set.insert(n);  // twice changes nothing
    EXPECT_EQ(set.size(), names.size());
    for (const auto& n : names) EXPECT_TRUE(set.contains(n)) << wideToUtf8(n);
    for (const std::wstring absent : {L"img_1.jpg", L"IMG_1.JPG ", L"IMG_1.JP", L"IMG_5000.JPG", L"\u00E9"})
        EXPECT_FALSE(set.contains(absent)) << wideToUtf8(absent);
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(L"IMG_1.JPG"));
}

// Paths in an order that tempts reuse: same folder, a deeper one, a root,
// relative ones, doubled separators, a name that is a prefix of the next.
TEST(PathSplitter, SplitsAsParentPathAndFileNameOf) {
    const std::vector<std::wstring> paths = {
        L"/a/b/x.txt", L"/a/b/y.txt", L"/a/b/sub/z", L"/a/b/y", L"/a/b/", L"/a/b", L"/x", L"/y", L"//x", L"//y",
        L"x",          L"y",          L"rel/x",      L"rel/y",  L"rel//y", L"rel//z", L"/a//b/c", L"/a//b/d",
        L"",           L"/",          L"/a/b/c:d",   L"C:\\w\\x", L"C:\\w\\y", L"C:x", L"\\\\srv\\share\\f",
        L"\\\\srv\\share\\g", L"\\\\srv", L"a\\b/c", L"a\\b/d",
    };
    for (const PathStyle* style : {&posixPathStyle(), &windowsPathStyle()}) {
        PathSplitter splitter(*style);
        for (int round = 0; round < 2; ++round) {
            for (const auto& p : paths) {
                SCOPED_TRACE(wideToUtf8(p));
                splitter.split(p);
                EXPECT_EQ(splitter.folder(), parentPath(p, *style));
                EXPECT_EQ(std::wstring(splitter.name()), fileNameOf(p, *style));
            }
        }
    }
}

}  // namespace
}  // namespace zv
