// A later copy's paths reaching the real window through WM_COPYDATA: taken
// in as a drop of them; anything malformed refused without a change.
#include <gtest/gtest.h>

#include "platform/win32/win32.h"

#include <future>
#include <string>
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

}  // namespace
}  // namespace zv
