// A later copy's paths reaching the real window through WM_COPYDATA: taken
// in as a drop of them, many starts' together in the order they were
// started; anything malformed refused without a change.
#include <gtest/gtest.h>

#include "platform/win32/win32.h"

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "handoff/handoff.h"
#include "platform/win32/desktop.h"
#include "support/temp_dir.h"
#include "win32_fixture.h"

namespace zv {
namespace {

using test::LiveWindow;
using test::TempDir;

constexpr ULONG_PTR HandoffTag = 0x544C564E;

std::vector<std::wstring> listed(const LiveWindow& w) {
    std::vector<std::wstring> paths;
    for (const auto& e : w.core->files().entries()) paths.push_back(e.path);
    return paths;
}

LRESULT sendCopyData(HWND hwnd, ULONG_PTR tag, const std::string& bytes) {
    COPYDATASTRUCT data{tag, DWORD(bytes.size()), const_cast<char*>(bytes.data())};
    return SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

TEST(Handoff, PathsFromALaterCopyAreTakenInAsADrop) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    TempDir td;
    td.write("my folder/b.txt", "b");
    td.write("my folder/A.txt", "a");
    td.write("报告 1.txt", "r");
    const std::vector<std::wstring> handed = {td.wat("my folder"), td.wat("报告 1.txt")};
    // Painted once first: the first frame under a fresh Wine prefix builds its
    // font cache, which would keep the window from answering for a while.
    UpdateWindow(w.hwnd());
    LiveWindow::pump();
    // Sent from another thread, as another process would: this one keeps
    // turning the window's messages meanwhile.
    auto sent = std::async(std::launch::async, [&] { return sendPathsToRunningCopy(handed); });
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) LiveWindow::pump();
    EXPECT_TRUE(sent.get());
    // The paths are walked on the window's worker; the list follows as a message.
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->previewCurrent() && !w.core->files().empty(); }));

    LiveWindow dropped;
    ASSERT_TRUE(dropped.created);
    dropped.core->onDrop(handed);
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return dropped.core->previewCurrent(); }));
    EXPECT_EQ(listed(w), listed(dropped));
    EXPECT_EQ(listed(w).size(), 3u);
}

TEST(Handoff, MalformedMessagesAreRefused) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    TempDir td;
    td.write("a.txt", "a");
    const std::wstring path = td.wat("a.txt");
    std::string units;
    for (const wchar_t c : path) {
        units.push_back(char(uint16_t(c) & 0xFF));
        units.push_back(char(uint16_t(c) >> 8));
    }
    const std::string good = handoff::encode("", {units})[0];
    struct Case { ULONG_PTR tag; std::string bytes; };
    const Case cases[] = {
        {0, good},                                           // not ours
        {HandoffTag, ""},
        {HandoffTag, "TOLVANE1"},
        {HandoffTag, good.substr(0, good.size() - 1)},       // cut short
        {HandoffTag, handoff::encode("", {units + "x"})[0]}, // half a unit
    };
    for (const Case& c : cases) EXPECT_EQ(sendCopyData(w.hwnd(), c.tag, c.bytes), FALSE) << c.bytes.size();
    // A relative path is never taken against the window's own folder.
    EXPECT_EQ(sendCopyData(w.hwnd(), HandoffTag, handoff::encode("", {std::string("a\0.\0t\0x\0t\0", 10)})[0]), TRUE);
    LiveWindow::pump();
    EXPECT_TRUE(w.core->files().entries().empty());

    EXPECT_EQ(sendCopyData(w.hwnd(), HandoffTag, good), TRUE);
    LiveWindow::pump();
    EXPECT_EQ(listed(w), std::vector<std::wstring>{path});
}

std::string unitBytes(const std::wstring& path) {
    std::string units;
    for (const wchar_t c : path) {
        units.push_back(char(uint16_t(c) & 0xFF));
        units.push_back(char(uint16_t(c) >> 8));
    }
    return units;
}

// One start's hand-over message, as PathHandOver makes it.
std::string partMessage(uint64_t started, uint32_t sender, const std::vector<std::wstring>& paths) {
    std::vector<std::string> items;
    for (const std::wstring& p : paths) items.push_back(unitBytes(p));
    return handoff::encode(handoff::partToken({started, sender, 0, 1}), items)[0];
}

// Starts made together (Explorer starting one copy per selected file): their
// paths go in together once none is on its way any more, in the order the
// copies were started, each once even when its message came twice.
TEST(Handoff, StartsMadeTogetherAreTakenInTogetherInTheirOrder) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    TempDir td;
    std::vector<std::wstring> files;
    for (const char* name : {"-one.txt", "二 two.txt", "three.txt"}) {
        td.write(name, "x");
        files.push_back(td.wat(name));
    }
    UpdateWindow(w.hwnd());
    LiveWindow::pump();
    PendingStarts starts;
    const int64_t before = starts.count();
    starts.add();
    starts.add();
    starts.add();
    // The third and the second arrive first, the third twice ...
    EXPECT_EQ(sendCopyData(w.hwnd(), HandoffTag, partMessage(300, 3, {files[2]})), TRUE);
    EXPECT_EQ(sendCopyData(w.hwnd(), HandoffTag, partMessage(200, 2, {files[1]})), TRUE);
    EXPECT_EQ(sendCopyData(w.hwnd(), HandoffTag, partMessage(300, 3, {files[2]})), TRUE);
    // ... and wait for the first, still on its way.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        LiveWindow::pump();
        Sleep(10);
    }
    EXPECT_TRUE(w.core->files().empty());
    EXPECT_EQ(starts.count(), before + 1);  // the window counted off those it holds
    EXPECT_EQ(sendCopyData(w.hwnd(), HandoffTag, partMessage(100, 1, {files[0]})), TRUE);
    EXPECT_EQ(starts.count(), before);
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->files().size() == 3 && w.core->previewCurrent(); }));
    EXPECT_EQ(listed(w), files);
    EXPECT_EQ(w.host.givenPaths(), 3u);
}

// A start whose lock is held hands its paths to the holder's window; once
// nobody holds the lock it takes the lock, and its paths, itself.
TEST(Handoff, AStartHandsOverOrTakesTheLock) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    TempDir td;
    td.write("a b.txt", "a");
    const std::vector<std::wstring> handed = {td.wat("a b.txt")};
    UpdateWindow(w.hwnd());
    LiveWindow::pump();
    const std::string name = "Tolvane_Test_Claim_" + std::to_string(GetCurrentProcessId());
    std::promise<void> held, release;
    std::thread holder([&] {
        InstanceLock lock(name);
        lock.take(0);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    {
        InstanceLock lock(name);
        std::vector<std::wstring> rest = {L"left over"};
        EXPECT_EQ(handOverOrClaim(lock, handed, std::chrono::seconds(20), rest), StartOutcome::HandedOver);
        EXPECT_TRUE(rest.empty());
        ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->files().size() == 1 && w.core->previewCurrent(); }));
        EXPECT_EQ(listed(w), handed);
    }
    release.set_value();
    holder.join();
    InstanceLock lock(name);
    std::vector<std::wstring> rest;
    EXPECT_EQ(handOverOrClaim(lock, handed, std::chrono::seconds(20), rest), StartOutcome::OwnWindow);
    EXPECT_EQ(rest, handed);
}

}  // namespace
}  // namespace zv
