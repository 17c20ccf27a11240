// What the engine relies on from the file layer, checked on the layer of
// the platform the tests were built for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/fs.h"
#include "engine/text.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::TempDir;

TEST(FileLayer, MoveNeverReplacesWithEitherFlag) {
    TempDir dir;
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    FileSystem& fs = platformFileSystem();
    for (bool allowCopy : {false, true}) {
        EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("b.txt"), allowCopy), MoveError::TargetExists);
        EXPECT_EQ(dir.read("a.txt"), "A");
        EXPECT_EQ(dir.read("b.txt"), "B");
    }
    EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("c.txt"), true), MoveError::Ok);
    EXPECT_EQ(dir.read("c.txt"), "A");
}

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(FileLayer, StatusFollowsLinks) {
    TempDir dir;
    dir.write("file.txt", "x");
    std::filesystem::create_directory(dir.at("folder"));
    ASSERT_EQ(symlink("file.txt", dir.at("to-file").c_str()), 0);
    ASSERT_EQ(symlink("folder", dir.at("to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nothing", dir.at("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0600), 0);
    FileSystem& fs = platformFileSystem();
    const struct {
        const char* name;
        PathKind kind;
    } cases[] = {
        {"file.txt", PathKind::File},
        {"folder", PathKind::Folder},
        {"to-file", PathKind::File},
        {"to-folder", PathKind::Folder},
        {"dangling", PathKind::Missing},
        {"pipe", PathKind::Other},
        {"missing.txt", PathKind::Missing},
        {"no-such-folder/a.txt", PathKind::Missing},
        {"file.txt/a.txt", PathKind::Missing},
    };
    for (const auto& c : cases) EXPECT_EQ(fs.status(dir.wat(c.name)), c.kind) << c.name;
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(FileLayer, ListingHasEveryEntryButDotAndDotDot) {
    TempDir dir;
    dir.write("a.txt", "");
    dir.write(".hidden", "");
    dir.write("sub/inner.txt", "");
    ASSERT_EQ(symlink("sub", dir.at("link").c_str()), 0);
    std::vector<FolderItem> items;
    ASSERT_TRUE(platformFileSystem().listFolder(dir.wpath(), items));
    std::sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, L".hidden");
    EXPECT_EQ(items[1].name, L"a.txt");
    EXPECT_FALSE(items[1].isFolder || items[1].isLink);
    EXPECT_EQ(items[2].name, L"link");
    EXPECT_TRUE(items[2].isLink);
    EXPECT_FALSE(items[2].isFolder);
    EXPECT_EQ(items[3].name, L"sub");
    EXPECT_TRUE(items[3].isFolder);

    items.clear();
    EXPECT_FALSE(platformFileSystem().listFolder(dir.wat("missing"), items));
    EXPECT_TRUE(items.empty());
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(FileLayer, NameThatIsNotUtf8RoundTrips) {
    TempDir dir;
    const std::string odd = "caf\xE9-\xFF.txt";  // Latin-1 bytes
    dir.write(odd, "bytes");
    FileSystem& fs = platformFileSystem();
    std::vector<FolderItem> items;
    ASSERT_TRUE(fs.listFolder(dir.wpath(), items));
    ASSERT_EQ(items.size(), 1u);
    const std::wstring from = joinPath(dir.wpath(), items[0].name, fs.pathStyle());
    EXPECT_EQ(fs.status(from), PathKind::File);
    EXPECT_EQ(fs.move(from, from + L".bak", false), MoveError::Ok);
    EXPECT_EQ(dir.read(odd + ".bak"), "bytes");
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(FileLayer, AppendCreatesThenAppends) {
    TempDir dir;
    FileSystem& fs = platformFileSystem();
    EXPECT_TRUE(fs.appendToFile(dir.wat("log"), "ab", 2));
    EXPECT_TRUE(fs.appendToFile(dir.wat("log"), "cd", 2));
    EXPECT_EQ(dir.read("log"), "abcd");
    dir.write("target", "keep");
    ASSERT_EQ(symlink("target", dir.at("link").c_str()), 0);
    EXPECT_FALSE(fs.appendToFile(dir.wat("link"), "x", 1));  // never through a link
    EXPECT_EQ(dir.read("target"), "keep");
}
#endif

TEST(FileLayer, ProcessIdIsTheProcess) {
    EXPECT_EQ(platformFileSystem().processId(), static_cast<uint32_t>(getpid()));
    EXPECT_EQ(platformFileSystem().processId(), platformFileSystem().processId());
}

}  // namespace
}  // namespace zv
