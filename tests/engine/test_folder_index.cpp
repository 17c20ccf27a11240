// The folder index of one pass: each folder read once, names answered exactly
// or with 'A'..'Z' folded, folders that cannot be read or are not the one
// expected, and the open-addressing table its name sets are built on.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "engine/folder_index.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "support/scripted_fs.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ScriptedFileSystem;
using test::TempDir;

TEST(FolderIndex, ReadsEachFolderOnceHoweverOftenAsked) {
    TempDir dir;
    dir.write("a.txt", "a");
    dir.write("B.txt", "b");
    dir.write("sub/c.txt", "c");
    ScriptedFileSystem fs(platformFileSystem());
    const std::wstring top = dir.wpath(), sub = dir.wat("sub");

    FolderIndex index(fs);
    for (int round = 0; round < 50; ++round) {
        // Alternating folders, every kind of question.
        EXPECT_TRUE(index.listing(top).holdsExactly(L"a.txt"));
        EXPECT_TRUE(index.listing(sub).holdsExactly(L"c.txt"));
        EXPECT_TRUE(index.listing(top).holdsFolded(L"b.txt"));
        EXPECT_TRUE(index.spellings(top).holdsFolded(L"a.txt"));
        EXPECT_FALSE(index.spellings(sub).holdsExactly(L"a.txt"));
    }
    EXPECT_EQ(fs.listingsRead, 2);
    EXPECT_EQ(fs.listed, (std::vector<std::wstring>{top, sub}));

    // A new pass reads the disk again and sees what changed since.
    dir.write("new.txt", "n");
    EXPECT_FALSE(index.listing(top).holdsExactly(L"new.txt"));
    FolderIndex next(fs);
    EXPECT_TRUE(next.listing(top).holdsExactly(L"new.txt"));
    EXPECT_EQ(fs.listingsRead, 3);
}

TEST(FolderIndex, ExactAndFoldedAnswers) {
    TempDir dir;
    for (const char* name : {"Photo.JPG", "notes.txt", "\xC3\x89t\xC3\xA9.txt" /* Été.txt */, "MiXeD"}) dir.write(name, "x");
    ScriptedFileSystem fs(platformFileSystem());
    FolderIndex index(fs);
    FolderListing& listing = index.listing(dir.wpath());
    ASSERT_TRUE(listing.readable());

    struct Case {
        std::wstring name;
        bool exactly, folded;
    };
    const std::vector<Case> cases = {
        {L"Photo.JPG", true, true},
        {L"photo.jpg", false, true},
        {L"PHOTO.JPG", false, true},
        {L"NOTES.TXT", false, true},
        {L"notes.txt", true, true},
        {L"\u00C9t\u00E9.txt", true, true},
        {L"\u00E9t\u00E9.txt", false, false},  // only 'A'..'Z' are folded
        {L"mixed", false, true},
        {L"MiXeD ", false, false},
        {L"Photo", false, false},
        {L"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wideToUtf8(c.name));
        EXPECT_EQ(listing.holdsExactly(c.name), c.exactly);
        EXPECT_EQ(listing.holdsFolded(asciiLowerCopy(c.name)), c.folded);
    }
    EXPECT_EQ(fs.listingsRead, 1);
}

TEST(FolderIndex, AFolderThatCannotBeReadHoldsNothingAndIsTriedOnce) {
    TempDir dir;
    dir.write("locked/a.txt", "a");
    ScriptedFileSystem fs(platformFileSystem());
    fs.unlistable.insert(dir.wat("locked"));
    const std::vector<std::wstring> folders = {dir.wat("locked"), dir.wat("missing"), dir.wat("locked/a.txt")};

    FolderIndex index(fs);
    for (int round = 0; round < 3; ++round)
        for (const std::wstring& folder : folders) {
            SCOPED_TRACE(wideToUtf8(folder));
            FolderListing& listing = index.listing(folder);
            EXPECT_FALSE(listing.readable());
            EXPECT_FALSE(listing.replaced());
            EXPECT_FALSE(listing.holdsExactly(L"a.txt"));
            EXPECT_FALSE(listing.holdsFolded(L"a.txt"));
            EXPECT_FALSE(index.spellings(folder).holdsFolded(L"a.txt"));
        }
    EXPECT_EQ(fs.listingsRead, 3);
}

TEST(FolderIndex, SpellingsOfOneFolderShareTheirNames) {
    // Where case matters "Dir" and "DIR" may be two folders: the second
    // spelling's listing is scripted, so this holds on any file system.
    TempDir dir;
    dir.write("Dir/one.txt", "1");
    ScriptedFileSystem fs(platformFileSystem());
    const std::wstring first = dir.wat("Dir"), second = dir.wat("DIR");
    fs.listings[second] = {FolderItem{L"Two.txt"}};

    FolderIndex index(fs);
    FolderSpellings& group = index.spellings(first);
    EXPECT_EQ(group.key(), asciiLowerCopy(first));
    // A spelling not met yet does not count.
    EXPECT_TRUE(group.holdsExactly(L"one.txt"));
    EXPECT_FALSE(group.holdsFolded(L"two.txt"));

    EXPECT_EQ(&index.spellings(second), &group);
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(group.holdsExactly(L"one.txt"));
        EXPECT_TRUE(group.holdsExactly(L"Two.txt"));
        EXPECT_FALSE(group.holdsExactly(L"two.txt"));
        EXPECT_TRUE(group.holdsFolded(L"two.txt"));
        EXPECT_TRUE(group.holdsFolded(L"one.txt"));
        EXPECT_EQ(&index.spellings(first), &group);
    }
    // Each spelling alone answers for its own listing.
    EXPECT_FALSE(index.listing(first).holdsExactly(L"Two.txt"));
    EXPECT_FALSE(index.listing(second).holdsExactly(L"one.txt"));
    EXPECT_EQ(fs.listed, (std::vector<std::wstring>{first, second}));
}

TEST(FolderIndex, FolderOfAnotherIdentityIsReplacedAndNotRead) {
    TempDir dir;
    dir.write("same/a.txt", "a");
    dir.write("other/a.txt", "a");
    dir.write("file", "f");
    ScriptedFileSystem fs(platformFileSystem());
    std::string sameId;
    if (!fs.folderIdentity(dir.wat("same"), sameId)) GTEST_SKIP() << "no folder identities here";
    fs.folderIds[dir.wat("other")] = "another volume";

    struct Case {
        std::string folder;
        bool expected;  // whether the identity of "same" is expected there
        bool readable, replaced;
        int listingsRead;
    };
    const std::vector<Case> cases = {
        {"same", true, true, false, 1},
        {"other", true, false, true, 0},     // a folder, but not the one the run met
        {"missing", true, false, false, 0},  // nothing there
        {"file", true, false, false, 0},     // no folder there
        {"other", false, true, false, 1},    // nothing expected: read as any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + (c.expected ? " expected" : ""));
        fs.listingsRead = 0;
        FolderIndex index(fs);
        if (c.expected) index.expectIdentity(dir.wat(c.folder), sameId);
        FolderListing& listing = index.listing(dir.wat(c.folder));
        EXPECT_EQ(listing.readable(), c.readable);
        EXPECT_EQ(listing.replaced(), c.replaced);
        EXPECT_EQ(listing.holdsExactly(L"a.txt"), c.readable);
        EXPECT_EQ(fs.listingsRead, c.listingsRead);
    }
}

TEST(FolderIndex, ChangesOfThePassKeepAReadListingCurrent) {
    TempDir dir;
    dir.write("A.txt", "A");
    dir.write("a.txt", "a");  // a second file where case matters; the same one where it is folded
    dir.write("b.txt", "b");
    ScriptedFileSystem fs(platformFileSystem());
    const std::wstring top = dir.wpath(), later = dir.wat("later");
    dir.write("later/x.txt", "x");

    FolderIndex index(fs);
    FolderListing& listing = index.listing(top);
    ASSERT_TRUE(listing.holdsFolded(L"b.txt"));

    index.removed(top, L"b.txt");
    index.added(top, L"c.txt");
    EXPECT_FALSE(listing.holdsExactly(L"b.txt"));
    EXPECT_FALSE(listing.holdsFolded(L"b.txt"));
    EXPECT_TRUE(listing.holdsExactly(L"c.txt"));
    EXPECT_TRUE(listing.holdsFolded(L"c.txt"));

    // Gone in one spelling, the name stays folded while another spelling is listed.
    const bool twoFiles = listing.holdsExactly(L"A.txt") && listing.holdsExactly(L"a.txt");
    index.removed(top, L"A.txt");
    EXPECT_FALSE(listing.holdsExactly(L"A.txt"));
    EXPECT_EQ(listing.holdsFolded(L"a.txt"), twoFiles);

    // A folder not read yet is read as the disk has it when first asked.
    index.added(later, L"y.txt");
    index.removed(later, L"x.txt");
    EXPECT_TRUE(index.listing(later).holdsExactly(L"x.txt"));
    EXPECT_FALSE(index.listing(later).holdsExactly(L"y.txt"));
    EXPECT_EQ(fs.listingsRead, 2);
}

#ifndef _WIN32  // links
TEST(FolderIndex, OccupiedAnswersAsStatusQueriesAndListsOnlyPastTheThreshold) {
    TempDir dir;
    dir.write("taken.txt", "t");
    dir.write("sub/x", "x");
    ASSERT_EQ(symlink("nowhere", dir.at("dangling").c_str()), 0);
    const std::wstring top = dir.wpath();

    // Many free names, then the ones listed.
    std::vector<std::wstring> names;
    for (int k = 0; k < 100; ++k) names.push_back(L"free_" + std::to_wstring(k));
    const std::vector<std::wstring> listed = {L"taken.txt", L"sub", L"dangling", L"sub/x", L"Taken.txt"};
    names.insert(names.end(), listed.begin(), listed.end());

    ScriptedFileSystem slowFs(platformFileSystem()), fastFs(platformFileSystem());
    fastFs.exactListings = true;
    FolderIndex slow(slowFs), fast(fastFs);
    for (const std::wstring& name : names) {
        SCOPED_TRACE(wideToUtf8(name));
        const PathKind kind = platformFileSystem().status(joinPath(top, name, slowFs.pathStyle()));
        const bool expected = kind == PathKind::File || kind == PathKind::Folder || kind == PathKind::Other;
        EXPECT_EQ(slow.occupied(top, name), expected);
        EXPECT_EQ(fast.occupied(top, name), expected);
    }
    // Without the file system's promise every name is a status query, and
    // the exact listing was asked for once.
    EXPECT_EQ(slowFs.exactListingsRead, 1);
    EXPECT_EQ(slowFs.listingsRead + fastFs.listingsRead, 0);

    NameSet offered;
    if (!platformFileSystem().listExactNames(top, offered)) GTEST_SKIP() << "no exact listing here";
    EXPECT_EQ(fastFs.exactListingsRead, 1);
    // 32 queries before the listing, then only the names it holds or cannot
    // speak for ("sub/x" reaches into a subfolder).
    EXPECT_EQ(fastFs.statusQueries, 32 + 4);
}
#endif

// ---- the table under the name sets ---------------------------------------

// Keys with hashes picked by the test: few homes, so that runs are long and
// wrap around the end of the table.
struct TestSlot {
    uint64_t hash = 0;
    int key = -1;
    bool empty() const { return key < 0; }
};

TEST(ProbedSlots, InsertFindAndEraseAgreeWithASetThroughCollisionsAndWrapping) {
    std::mt19937 random(7);
    for (const uint64_t homes : {1u, 3u, 9u}) {
        SCOPED_TRACE(homes);
        ProbedSlots<TestSlot> table;
        std::set<int> model;
        // Homes at the last three slots and on from the first, whatever the size.
        auto hashOf = [&](int key) { return uint64_t(0) - 3 + uint64_t(key) % homes; };
        auto same = [](int key) { return [key](const TestSlot& s) { return s.key == key; }; };
        for (int step = 0; step < 4000; ++step) {
            const int key = int(random() % 40);
            if (random() % 3 == 0) {
                if (TestSlot* slot = table.find(hashOf(key), same(key))) table.erase(slot);
                model.erase(key);
            } else {
                auto [slot, added] = table.insert(hashOf(key), same(key));
                if (added) slot->key = key;
                EXPECT_EQ(added, model.insert(key).second);
            }
            ASSERT_EQ(table.size(), model.size());
            for (int k = 0; k < 40; ++k) ASSERT_EQ(table.find(hashOf(k), same(k)) != nullptr, model.count(k) == 1) << k;
        }
        std::set<int> visited;
        table.forEach([&](const TestSlot& s) { visited.insert(s.key); });
        EXPECT_EQ(visited, model);
    }
}

TEST(NameSet, ErasedNamesGoAndEveryOtherStays) {
    NameSet set;
    std::vector<std::wstring> names;
    for (int k = 0; k < 3000; ++k) names.push_back(L"IMG_" + std::to_wstring(k) + L".JPG");
    for (const auto& n : names) set.insert(n);
    for (size_t k = 0; k < names.size(); k += 3) set.erase(names[k]);
    set.erase(L"not there");
    for (size_t k = 0; k < names.size(); ++k) ASSERT_EQ(set.contains(names[k]), k % 3 != 0) << k;
    EXPECT_EQ(set.size(), names.size() - names.size() / 3);
    std::set<std::wstring> visited;
    set.forEach([&](std::wstring_view n) { visited.emplace(n); });
    EXPECT_EQ(visited.size(), set.size());
    EXPECT_EQ(visited.count(names[0]), 0u);
    EXPECT_EQ(visited.count(names[1]), 1u);
    // Back in, spelled as before.
    for (size_t k = 0; k < names.size(); k += 3) set.insert(names[k]);
    for (const auto& n : names) ASSERT_TRUE(set.contains(n)) << wideToUtf8(n);
    EXPECT_EQ(set.size(), names.size());
}

}  // namespace
}  // namespace zv
