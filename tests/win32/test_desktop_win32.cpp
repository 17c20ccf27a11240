// The Windows layer's small services: the diagnostics folder, the single
// instance lock and the count of starts on their way (the Win32 file layer
// runs the one contract suite of tests/engine/test_fs_contract.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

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

// The lock is held by a thread of a process: another thread stands for
// another copy of the program.
template <class F>
auto onAnotherThread(F f) {
    return std::async(std::launch::async, f).get();
}

TEST(SingleInstance, OneHolderAtATime) {
    const std::string name = "Tolvane_Test_Instance_" + std::to_string(GetCurrentProcessId());
    {
        InstanceLock first(name);
        ASSERT_TRUE(first.take(0));
        EXPECT_TRUE(first.take(0));  // held already
        EXPECT_FALSE(onAnotherThread([&] { return InstanceLock(name).take(0); }));
        // Another name is another program.
        EXPECT_TRUE(onAnotherThread([&] { return InstanceLock(name + "_other").take(0); }));
    }
    // Let go with its holder.
    EXPECT_TRUE(onAnotherThread([&] { return InstanceLock(name).take(0); }));
}

// A copy waiting for the lock gets it once the holder lets go, and also
// when the holder ended without letting go (it was killed).
TEST(SingleInstance, TakenOverWhenTheHolderGoes) {
    const std::string name = "Tolvane_Test_Instance_Go_" + std::to_string(GetCurrentProcessId());
    InstanceLock waiting(name);
    {
        std::promise<void> held, release;
        std::thread holder([&] {
            InstanceLock lock(name);
            lock.take(0);
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();
        EXPECT_FALSE(waiting.take(50));
        release.set_value();
        EXPECT_TRUE(waiting.take(5000));
        holder.join();
    }
    InstanceLock waitingToo(name + "_abandoned");
    auto* leaked = new InstanceLock(name + "_abandoned");  // never destroyed: its thread just ends
    std::thread([&] { leaked->take(0); }).join();
    EXPECT_TRUE(waitingToo.take(5000));
}

TEST(PendingStarts, SharedByEveryCopyAndNeverBelowZero) {
    PendingStarts a, b;
    const int64_t before = a.count();
    a.add();
    b.add();
    EXPECT_EQ(a.count(), before + 2);
    EXPECT_EQ(b.count(), before + 2);
    a.remove();
    b.remove();
    EXPECT_EQ(a.count(), before);
    for (int64_t i = 0; i <= before; ++i) a.remove();
    EXPECT_EQ(b.count(), 0);
    b.remove();
    EXPECT_EQ(a.count(), 0);
    for (int64_t i = 0; i < before; ++i) a.add();  // as it was, for whoever counted on it
}

}  // namespace
}  // namespace zv
