// The Windows layer's small services: the diagnostics folder and the single
// instance (the Win32 file layer runs the one contract suite of
// tests/engine/test_fs_contract.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/text.h"
#include "platform/win32/desktop.h"

namespace zv {
namespace {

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

}  // namespace
}  // namespace zv
