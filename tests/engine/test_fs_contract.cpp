// What the engine relies on from the file layer: one suite, run on the layer
// of the platform the tests were built for (POSIX natively, Win32 in the
// Windows build). Where a promise really differs between the two, the case
// stands behind the platform's #if with the reason beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/fs.h"
#include "engine/text.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::TempDir;

// The system's own number for this process.
uint32_t thisProcess() {
#ifdef _WIN32
    return static_cast<uint32_t>(GetCurrentProcessId());
#else
    return static_cast<uint32_t>(getpid());
#endif
}

// A file that folder views hide: a leading dot, and on Windows the hidden
// and system attributes as well. The layer lists and sees it all the same.
void writeHidden(const TempDir& dir, const std::string& name) {
    dir.write(name, "h");
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesW(dir.wat(name).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
#endif
}

TEST(FileLayer, MovesNeverReplaceAndSortTheirErrors) {
    TempDir dir;
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    dir.write("sub/inner.txt", "I");
    const auto before = dir.snapshot();
    FileSystem& fs = platformFileSystem();
    const struct {
        const char* from;
        const char* to;
        MoveError error;
    } refused[] = {
        {"a.txt", "b.txt", MoveError::TargetExists},
        {"a.txt", "sub", MoveError::TargetExists},  // a folder in the way is kept too
#ifdef _WIN32
        {"a.txt", "B.TXT", MoveError::TargetExists},  // names are matched case-blind there
#endif
        {"missing.txt", "c.txt", MoveError::SourceMissing},
        {"nofolder/x.txt", "c.txt", MoveError::SourceMissing},
    };
    for (bool allowCopy : {false, true}) {
        for (const auto& c : refused)
            EXPECT_EQ(fs.move(dir.wat(c.from), dir.wat(c.to), allowCopy), c.error)
                << c.from << " -> " << c.to << (allowCopy ? ", copy allowed" : "");
    }
    EXPECT_EQ(dir.snapshot(), before);  // a.txt still "A", b.txt still "B"
    EXPECT_FALSE(dir.exists("c.txt"));

#ifdef _WIN32  // no such lock on POSIX: an open file is renamed all the same
    // A file held open without sharing cannot be renamed: in use.
    HANDLE held = CreateFileW(dir.wat("a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("c.txt"), false), MoveError::InUse);
    CloseHandle(held);
#endif

    // To a free name the file goes, with either flag.
    EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("c.txt"), false), MoveError::Ok);
    EXPECT_EQ(dir.read("c.txt"), "A");
    EXPECT_EQ(fs.move(dir.wat("c.txt"), dir.wat("d.txt"), true), MoveError::Ok);
    EXPECT_EQ(dir.read("d.txt"), "A");
    EXPECT_FALSE(dir.exists("a.txt") || dir.exists("c.txt"));
}

TEST(FileLayer, StatusSaysWhatIsThereFollowingLinks) {
    TempDir dir;
    dir.write("file.txt", "x");
    dir.write("sub/inner.txt", "y");
    writeHidden(dir, ".hidden");
#ifndef _WIN32  // links need rights on Windows; pipes are not files there
    ASSERT_EQ(symlink("file.txt", dir.at("to-file").c_str()), 0);
    ASSERT_EQ(symlink("sub", dir.at("to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nothing", dir.at("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0600), 0);
#endif
    FileSystem& fs = platformFileSystem();
    const struct {
        const char* name;
        PathKind kind;
    } cases[] = {
        {"file.txt", PathKind::File},
        {"sub", PathKind::Folder},
        {".hidden", PathKind::File},
        {"missing.txt", PathKind::Missing},
        {"no-such-folder/a.txt", PathKind::Missing},
        {"file.txt/a.txt", PathKind::Missing},  // a file where a folder should be
#ifdef _WIN32
        {"FILE.TXT", PathKind::File},  // names are matched case-blind there
#else
        {"to-file", PathKind::File},
        {"to-folder", PathKind::Folder},
        {"dangling", PathKind::Missing},
        {"pipe", PathKind::Other},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(fs.status(dir.wat(c.name)), c.kind) << c.name;
}

TEST(FileLayer, ListingHasEveryEntryButDotAndDotDot) {
    TempDir dir;
    dir.write("file.txt", "");
    writeHidden(dir, ".hidden");
    dir.write("sub/inner.txt", "");
#ifndef _WIN32  // links need rights on Windows
    ASSERT_EQ(symlink("sub", dir.at("link").c_str()), 0);
#endif
    FileSystem& fs = platformFileSystem();
    std::vector<FolderItem> items;
    ASSERT_TRUE(fs.listFolder(dir.wpath(), items));
    std::sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    const struct {
        const wchar_t* name;
        bool isFolder;
        bool isLink;
    } expected[] = {
        {L".hidden", false, false},
        {L"file.txt", false, false},
#ifndef _WIN32
        {L"link", false, true},  // a link to a folder is a link, not a folder
#endif
        {L"sub", true, false},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].name, expected[i].name);
        EXPECT_EQ(items[i].isFolder, expected[i].isFolder) << expected[i].name;
        EXPECT_EQ(items[i].isLink, expected[i].isLink) << expected[i].name;
    }

    items.clear();
    EXPECT_FALSE(fs.listFolder(dir.wat("missing"), items));
    EXPECT_TRUE(items.empty());
}

// The listed name is one the layer takes back: status and move find the file.
TEST(FileLayer, NamesRoundTripThroughListingStatusAndMove) {
    const struct {
        const char* label;
        std::string bytes;
        bool utf8;
    } names[] = {
        {"outside the Basic Multilingual Plane", "名字-\xF0\x9F\x98\x80.txt", true},  // a surrogate pair in UTF-16
#ifndef _WIN32  // a POSIX name is bytes; a Windows one is always UTF-16
        {"not UTF-8", "caf\xE9-\xFF.txt", false},  // Latin-1 bytes
#endif
    };
    FileSystem& fs = platformFileSystem();
    for (const auto& c : names) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        dir.write(c.bytes, "bytes");
        std::vector<FolderItem> items;
        ASSERT_TRUE(fs.listFolder(dir.wpath(), items));
        ASSERT_EQ(items.size(), 1u);
        if (c.utf8) {
            EXPECT_EQ(items[0].name, utf8ToWide(c.bytes));
        }
        const std::wstring from = joinPath(dir.wpath(), items[0].name, fs.pathStyle());
        EXPECT_EQ(fs.status(from), PathKind::File);
        EXPECT_EQ(fs.move(from, from + L".bak", false), MoveError::Ok);
        EXPECT_EQ(dir.read(c.bytes + ".bak"), "bytes");
    }
}

TEST(FileLayer, AppendCreatesThenAppendsButMakesNoFolder) {
    TempDir dir;
    FileSystem& fs = platformFileSystem();
    EXPECT_TRUE(fs.appendToFile(dir.wat("log"), "ab", 2));
    EXPECT_TRUE(fs.appendToFile(dir.wat("log"), "cd", 2));
    EXPECT_EQ(dir.read("log"), "abcd");
    EXPECT_FALSE(fs.appendToFile(dir.wat("missing/log"), "x", 1));
    EXPECT_FALSE(dir.exists("missing"));
#ifndef _WIN32  // links need rights on Windows
    dir.write("target", "keep");
    ASSERT_EQ(symlink("target", dir.at("link").c_str()), 0);
    EXPECT_FALSE(fs.appendToFile(dir.wat("link"), "x", 1));  // never through a link
    EXPECT_EQ(dir.read("target"), "keep");
#endif
}

TEST(FileLayer, ProcessIdIsTheProcess) {
    FileSystem& fs = platformFileSystem();
    EXPECT_EQ(fs.processId(), thisProcess());
    EXPECT_EQ(fs.processId(), fs.processId());
}

}  // namespace
}  // namespace zv
