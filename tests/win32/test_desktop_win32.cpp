// The Windows layer's small services and the Win32 file layer, on the
// system's own file API (Wine's on the build machine).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/fs.h"
#include "engine/text.h"
#include "platform/win32/desktop.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;

TEST(Diagnostics, PerUserFolderMadeOnFirstUseAndAppendedTo) {
    const std::wstring folder = diagnosticsFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.find(L"\\Tolvane\\diagnostics"), std::wstring::npos);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);

    const std::string name = "test-append-" + std::to_string(GetCurrentProcessId()) + ".txt";
    ASSERT_TRUE(appendDiagnosticsFile(name, "one\n"));
    ASSERT_TRUE(appendDiagnosticsFile(name, "two 二\n"));
    const std::wstring path = folder + L"\\" + utf8ToWide(name);
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    EXPECT_EQ(content, "one\ntwo 二\n");
    DeleteFileW(path.c_str());
}

TEST(SingleInstance, SecondCreationSeesTheFirst) {
    const std::string name = "Tolvane_Test_Instance";
    bool running = true;
    HANDLE first = createInstanceMutex(name, running);
    ASSERT_TRUE(first);
    EXPECT_FALSE(running);
    HANDLE second = createInstanceMutex(name, running);
    ASSERT_TRUE(second);
    EXPECT_TRUE(running);
    // Another name is another program.
    HANDLE other = createInstanceMutex(name + "_other", running);
    EXPECT_FALSE(running);
    CloseHandle(other);
    CloseHandle(second);
    CloseHandle(first);
    // Once every handle is closed the name is free again.
    HANDLE third = createInstanceMutex(name, running);
    EXPECT_FALSE(running);
    CloseHandle(third);
}

// The engine's promises about the file layer, on the Win32 implementation.
TEST(Win32FileLayer, MoveNeverReplacesAndSortsItsErrors) {
    TempDir dir;
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    dir.write("sub/inner.txt", "I");
    FileSystem& fs = platformFileSystem();
    for (bool allowCopy : {false, true}) {
        EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("b.txt"), allowCopy), TargetExists);
        EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("B.TXT"), allowCopy), TargetExists);  // case-blind names
        EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("sub"), allowCopy), TargetExists);
        EXPECT_EQ(fs.move(dir.wat("missing.txt"), dir.wat("c.txt"), allowCopy), SourceMissing);
        EXPECT_EQ(fs.move(dir.wat("nofolder/x.txt"), dir.wat("c.txt"), allowCopy), SourceMissing);
    }
    EXPECT_EQ(dir.read("a.txt"), "A");
    EXPECT_EQ(dir.read("b.txt"), "B");

    // A file held open without sharing cannot be renamed: in use.
    HANDLE held = CreateFileW(dir.wat("a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("c.txt"), false), InUse);
    CloseHandle(held);
    EXPECT_EQ(fs.move(dir.wat("a.txt"), dir.wat("c.txt"), false), MoveOk);
    EXPECT_EQ(dir.read("c.txt"), "A");
}

TEST(Win32FileLayer, StatusAndListing) {
    TempDir dir;
    dir.write("file.txt", "x");
    dir.write("sub/inner.txt", "y");
    dir.write("hidden.txt", "h");
    SetFileAttributesW(dir.wat("hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    FileSystem& fs = platformFileSystem();
    const struct {
        const char* name;
        PathKind kind;
    } cases[] = {
        {"file.txt", PathKind::File},
        {"FILE.TXT", PathKind::File},
        {"sub", PathKind::Folder},
        {"hidden.txt", PathKind::File},
        {"missing.txt", PathKind::Missing},
        {"no-such-folder/a.txt", PathKind::Missing},
    };
    for (const auto& c : cases) EXPECT_EQ(fs.status(dir.wat(c.name)), c.kind) << c.name;

    std::vector<FolderItem> items;
    ASSERT_TRUE(fs.listFolder(dir.wpath(), items));
    std::sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    ASSERT_EQ(items.size(), 3u);  // no "." or ".."; hidden and system items too
    EXPECT_EQ(items[0].name, L"file.txt");
    EXPECT_EQ(items[1].name, L"hidden.txt");
    EXPECT_EQ(items[2].name, L"sub");
    EXPECT_TRUE(items[2].isFolder);
    EXPECT_FALSE(items[0].isFolder || items[0].isLink);

    items.clear();
    EXPECT_FALSE(fs.listFolder(dir.wat("missing"), items));
    EXPECT_TRUE(items.empty());
}

TEST(Win32FileLayer, AppendAndProcessId) {
    TempDir dir;
    FileSystem& fs = platformFileSystem();
    EXPECT_TRUE(fs.appendToFile(dir.wat("log"), "ab", 2));
    EXPECT_TRUE(fs.appendToFile(dir.wat("log"), "cd", 2));
    EXPECT_EQ(dir.read("log"), "abcd");
    EXPECT_FALSE(fs.appendToFile(dir.wat("missing/log"), "x", 1));
    EXPECT_EQ(fs.processId(), uint32_t(GetCurrentProcessId()));
}

TEST(Win32FileLayer, NamesOutsideTheBasicPlaneRoundTrip) {
    TempDir dir;
    const std::string name = "名字-\xF0\x9F\x98\x80.txt";  // a surrogate pair in UTF-16
    dir.write(name, "bytes");
    FileSystem& fs = platformFileSystem();
    std::vector<FolderItem> items;
    ASSERT_TRUE(fs.listFolder(dir.wpath(), items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, utf8ToWide(name));
    const std::wstring from = joinPath(dir.wpath(), items[0].name, fs.pathStyle());
    EXPECT_EQ(fs.move(from, from + L".bak", false), MoveOk);
    EXPECT_EQ(dir.read(name + ".bak"), "bytes");
}

}  // namespace
}  // namespace zv
