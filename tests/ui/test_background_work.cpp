// The window's long work on its worker threads, through a host that posts
// results the way the desktop hosts do: to a queue that the window's thread
// empties when it is idle. Nothing here waits on a clock for a result to be
// right; a test pumps the queue until the window says the work is done.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/facts.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "ui/paint_window.h"
#include "fakes.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

// Posts go to a queue; pump() runs them on the test's thread, as the
// platform's event loop would.
class ThreadedHost : public FakeHost {
public:
    bool threadsWork() override { return true; }
    void postToWindow(std::function<void()> task) override {
        std::lock_guard<std::mutex> hold(lock);
        queue.push_back(std::move(task));
        arrived.notify_all();
    }
    // Runs what was posted so far; waits up to `patience` for a first post.
    int pump(std::chrono::milliseconds patience = std::chrono::milliseconds(0)) {
        std::deque<std::function<void()>> now;
        {
            std::unique_lock<std::mutex> hold(lock);
            if (queue.empty() && patience.count() > 0) arrived.wait_for(hold, patience, [&] { return !queue.empty(); });
            now.swap(queue);
        }
        for (auto& task : now) task();
        return int(now.size());
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::function<void()>> queue;
};

// The platform's file system, with a gate: while it is closed, listing the
// chosen folder and every move wait for it to open.
class GatedFileSystem : public FileSystem {
public:
    explicit GatedFileSystem(FileSystem& inner) : inner(inner) {}

    void close(const std::wstring& folder) {
        std::lock_guard<std::mutex> hold(lock);
        gatedFolder = folder;
        shut = true;
    }
    void open() {
        std::lock_guard<std::mutex> hold(lock);
        shut = false;
        opened.notify_all();
    }
    void gateMoves(bool on) { movesGated = on; }
    // A call is waiting at the gate.
    bool someoneWaits() {
        std::lock_guard<std::mutex> hold(lock);
        return waiting > 0;
    }

    const PathStyle& pathStyle() const override { return inner.pathStyle(); }
    MoveError move(const std::wstring& from, const std::wstring& to, bool allowCopy,
                   const ReservationNote* note) override {
        if (movesGated) pass();
        return inner.move(from, to, allowCopy, note);
    }
    PathKind status(const std::wstring& path) override { return inner.status(path); }
    bool listFolder(const std::wstring& folder, std::vector<FolderItem>& out) override {
        bool gated;
        {
            std::lock_guard<std::mutex> hold(lock);
            gated = folder == gatedFolder;
        }
        if (gated) pass();
        return inner.listFolder(folder, out);
    }
    uint32_t processId() override { return inner.processId(); }
    bool appendToFile(const std::wstring& path, const void* data, size_t size) override {
        return inner.appendToFile(path, data, size);
    }
    bool listExactNames(const std::wstring& folder, NameSet& names) override {
        return inner.listExactNames(folder, names);
    }
    bool listingCovers(const std::wstring& name) const override { return inner.listingCovers(name); }
    bool writeWholeFile(const std::wstring& path, const void* data, size_t size) override {
        return inner.writeWholeFile(path, data, size);
    }
    bool readWholeFile(const std::wstring& path, std::string& out) override { return inner.readWholeFile(path, out); }
    bool removeFile(const std::wstring& path) override { return inner.removeFile(path); }
    uint64_t acquireLock(const std::wstring& path, bool createNew) override { return inner.acquireLock(path, createNew); }
    void releaseLock(uint64_t lockId) override { inner.releaseLock(lockId); }
    FileIdentity compareFiles(const std::wstring& a, const std::wstring& b) override { return inner.compareFiles(a, b); }
    int64_t fileSize(const std::wstring& path) override { return inner.fileSize(path); }
    bool removeEmptyFile(const std::wstring& path) override { return inner.removeEmptyFile(path); }
    bool folderIdentity(const std::wstring& folder, std::string& id) override { return inner.folderIdentity(folder, id); }

private:
    void pass() {
        std::unique_lock<std::mutex> hold(lock);
        ++waiting;
        opened.wait(hold, [&] { return !shut; });
        --waiting;
    }

    FileSystem& inner;
    std::mutex lock;
    std::condition_variable opened;
    std::wstring gatedFolder;
    bool shut = false;
    std::atomic<bool> movesGated{false};
    int waiting = 0;
};

struct Background {
    ThreadedHost host;
    TempDir dir;
    GatedFileSystem fs{platformFileSystem()};
    MainWindow win{host, fs};

    Background() {
        win.onResize(host.width, host.height);
        win.initialize();
    }
    ~Background() { fs.open(); }

    // Pumps until `done` holds (or a generous limit for a slow machine).
    bool pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            host.pump(std::chrono::milliseconds(20));
            if (win.running()) win.onTimer(RunTimer);
            if (host.timers.count(IntakeTimer)) win.onTimer(IntakeTimer);
            win.onTimer(WorkTimer);
        }
        return true;
    }
    bool settle() {
        return pumpUntil([&] { return win.previewCurrent() && !win.running() && !win.planning() && !win.waitingToStart(); });
    }
    void files(const std::string& folder, int n) {
        for (int i = 0; i < n; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/f%03d.txt", folder.c_str(), i);
            dir.write(name, std::to_string(i));
        }
    }
    RuleSettings rulesWith(const std::function<void(RuleSettings&)>& change) {
        RuleSettings r = win.rules();
        change(r);
        return r;
    }
};

TEST(BackgroundWork, OnlyTheNewestPreviewIsShown) {
    Background b;
    b.files("a", 50);
    b.win.addPaths({b.dir.wat("a")});
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.win.files().size(), 50u);
    // Several edits before any result comes back: each asks for a pass.
    for (const wchar_t* prefix : {L"x", L"xy", L"xyz"})
        b.win.loadRules(b.rulesWith([&](RuleSettings& r) { r.prefix = prefix; }));
    EXPECT_FALSE(b.win.previewCurrent());
    // Whatever arrives while newer passes are owed is never shown.
    while (!b.win.previewCurrent()) {
        ASSERT_TRUE(b.host.pump(std::chrono::seconds(30)) > 0 || b.win.previewCurrent());
        if (!b.win.previewCurrent()) {
            for (const PreviewRow& row : b.win.preview()) EXPECT_NE(row.newName.rfind(L"xyz", 0), 0u);
        }
    }
    // The rows shown are the newest rules' own.
    {
        RenameEngine engine(b.fs);
        EXPECT_EQ(b.win.preview().size(), 50u);
        const std::vector<PreviewRow> want = engine.preview(b.win.rules(), b.win.files().entries());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(b.win.preview()[i].newName, want[i].newName);
        EXPECT_EQ(b.win.preview()[0].newName, L"xyzf000.txt");
    }
}

TEST(BackgroundWork, NamesARunawayPatternGaveUpOnAreMarkedAndSkipped) {
    Background b;
    // Names on which the pattern tries every way of splitting the a's (few:
    // each costs its whole budget, and sanitizer builds go slowly).
    for (int i = 0; i < 12; ++i) b.dir.write("r/aaaaaaaaaaaaaaaaaaaaaaaa!_" + std::to_string(i) + ".txt", "x");
    b.win.addPaths({b.dir.wat("r")});
    ASSERT_TRUE(b.settle());
    b.win.loadRules(b.rulesWith([](RuleSettings& r) {
        r.useRegex = true;
        r.findText = L"(a*)*\\1\\d|!";
        r.replaceText = L"-";
    }));
    // The edit returned before the pass did: the window was free meanwhile.
    EXPECT_FALSE(b.win.previewCurrent());
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.win.pattern().state, PatternState::GaveUp);
    EXPECT_EQ(b.win.pattern().gaveUpOn, 12);
    size_t undecided = 0;
    for (const PreviewRow& row : b.win.preview()) undecided += row.undecided();
    EXPECT_EQ(undecided, 12u);

    b.win.startRename();
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.host.boxes.size(), 1u);
    // Every file whose name was not worked out is where it was.
    const std::vector<PreviewRow> rows = b.win.preview();
    size_t untouched = 0;
    for (const FileEntry& e : b.win.files().entries())
        untouched += std::filesystem::exists(std::filesystem::path(e.path)) && e.renamedName.empty();
    EXPECT_GE(untouched, undecided);
    EXPECT_NE(b.host.boxes[0].text.find(L"跳过：" + std::to_wstring(undecided)), std::wstring::npos)
        << std::string(b.host.boxes[0].text.begin(), b.host.boxes[0].text.end());
}

TEST(BackgroundWork, WhatThePatternDidIsKnownForEveryPass) {
    struct Case {
        const wchar_t* find;
        PatternState state;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {L"f0(", PatternState::Invalid, L"缺少右括号 )"},
        {L"[f", PatternState::Invalid, L"缺少右方括号 ]"},
        {L"zzz", PatternState::NoMatch, L""},
        {L"f0+", PatternState::Matched, L""},
    };
    WindowFixture t;
    TempDir dir;
    dir.write("f001.txt", "1");
    t.win.addPaths({dir.wat("f001.txt")});
    for (const Case& c : cases) {
        t.changeRules([&](RuleSettings& r) {
            r.useRegex = true;
            r.findText = c.find;
        });
        EXPECT_EQ(t.win.pattern().state, c.state) << std::wstring(c.find).size();
        EXPECT_EQ(t.win.pattern().reason, c.reason);
    }
    t.changeRules([](RuleSettings& r) { r.useRegex = false; });
    EXPECT_EQ(t.win.pattern().state, PatternState::NotUsed);
}

TEST(BackgroundWork, EscapeDuringAWalkLeavesTheListAsItWas) {
    Background b;
    b.files("first", 3);
    b.files("slow", 20);
    b.win.addPaths({b.dir.wat("first")});
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.win.files().size(), 3u);

    b.fs.close(b.dir.wat("slow"));
    b.win.onDrop({b.dir.wat("slow")});
    ASSERT_TRUE(b.pumpUntil([&] { return b.fs.someoneWaits(); }));
    EXPECT_TRUE(b.win.walking());
    // The window answers meanwhile: a page switch, a key.
    b.win.switchPage(Page::Add);
    EXPECT_EQ(b.win.view().page, Page::Add);
    b.win.onKeyDown(Key::Escape, false, false);
    EXPECT_FALSE(b.win.walking());
    b.fs.open();
    ASSERT_TRUE(b.settle());
    // What the stopped walk found never reaches the list.
    EXPECT_EQ(b.win.files().size(), 3u);

    // A walk left alone finishes, and drops wait their turn, in order.
    b.win.onDrop({b.dir.wat("slow")});
    b.win.onDrop({b.dir.wat("first/f000.txt"), b.dir.wat("slow/f019.txt")});
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.win.files().size(), 23u);
    EXPECT_EQ(b.win.files().entries()[3].path, b.dir.wat("slow/f000.txt"));
    EXPECT_EQ(b.win.files().entries()[22].path, b.dir.wat("slow/f019.txt"));
}

// A reader of the files' contents that waits at a gate while it is shut, as
// a slow disk or a share would; every photo was taken at the same moment.
class GatedFacts : public FactsSource {
public:
    void shut() { closed = true; }
    void open() {
        std::lock_guard<std::mutex> hold(lock);
        closed = false;
        opened.notify_all();
    }
    FileStamp fileTimes(const std::wstring&, FileFacts&) override { return FileStamp{true, 1, 1}; }
    void readContents(const std::wstring&, FileFacts& facts) override {
        std::unique_lock<std::mutex> hold(lock);
        opened.wait(hold, [&] { return !closed; });
        facts.taken = CivilTime{2024, 5, 6, 7, 8, 9};
    }

private:
    std::mutex lock;
    std::condition_variable opened;
    bool closed = false;
};

TEST(BackgroundWork, APreviewThatReadsTheFilesSaysHowFarAndEscapeStopsIt) {
    Background b;
    GatedFacts facts;
    ASSERT_TRUE(b.settle());  // the reader is handed over while no pass runs, as the program does before its first
    b.win.useFacts(facts);
    b.files("p", 200);
    b.win.addPaths({b.dir.wat("p")});
    ASSERT_TRUE(b.settle());
    EXPECT_TRUE(readingText(b.win).empty());  // nothing is read for a template without tokens

    facts.shut();
    b.win.loadRules(b.rulesWith([](RuleSettings& r) { r.nameTemplate = L"<taken:yyyy>_#"; }));
    ASSERT_TRUE(b.pumpUntil([&] { return b.win.previewReading(); }));
    const std::wstring said = readingText(b.win);
    EXPECT_EQ(said.rfind(L"正在读取文件信息 ", 0), 0u) << wideToUtf8(said);
    EXPECT_NE(said.find(L" / 200（Esc 停止）"), std::wstring::npos) << wideToUtf8(said);
    EXPECT_GE(b.win.previewReadDone(), 1);
    // The window answers meanwhile.
    b.win.switchPage(Page::Add);
    EXPECT_EQ(b.win.view().page, Page::Add);

    b.win.onKeyDown(Key::Escape, false, false);
    facts.open();
    ASSERT_TRUE(b.settle());
    EXPECT_FALSE(b.win.previewReading());
    EXPECT_TRUE(b.win.previewCutShort());
    // The files reached have their names; the rest are undecided, never
    // guessed, and a start would leave them.
    size_t named = 0, undecided = 0;
    for (const PreviewRow& row : b.win.preview()) {
        if (row.undecided()) ++undecided;
        else if (row.newName.rfind(L"2024_", 0) == 0 && !row.conflicted()) ++named;
    }
    EXPECT_GT(undecided, 0u);
    EXPECT_GT(named, 0u);  // each reader finishes the file it was on, and its row is whole
    EXPECT_EQ(named + undecided, 200u);
    EXPECT_EQ(b.win.counts().undecided, int32_t(undecided));

    // The next keystroke reads what was left, and every file has its name.
    b.win.loadRules(b.rulesWith([](RuleSettings& r) { r.nameTemplate = L"<taken:yyyy>-#"; }));
    ASSERT_TRUE(b.settle());
    EXPECT_FALSE(b.win.previewCutShort());
    for (const PreviewRow& row : b.win.preview()) EXPECT_EQ(row.newName.rfind(L"2024-", 0), 0u);
}

TEST(BackgroundWork, ClearingTheListStopsTheWalk) {
    Background b;
    b.files("slow", 5);
    b.fs.close(b.dir.wat("slow"));
    b.win.onDrop({b.dir.wat("slow")});
    ASSERT_TRUE(b.pumpUntil([&] { return b.fs.someoneWaits(); }));
    b.win.clearList();
    EXPECT_FALSE(b.win.walking());
    b.fs.open();
    ASSERT_TRUE(b.settle());
    EXPECT_TRUE(b.win.files().empty());
}

TEST(BackgroundWork, AStartWaitsForThePreviewOfTheRulesAsTheyAre) {
    Background b;
    b.files("s", 30);
    b.win.addPaths({b.dir.wat("s")});
    // Started before the walk and the preview are back: the run waits for
    // them and renames by the rules as they are when it starts.
    b.win.loadRules(b.rulesWith([](RuleSettings& r) { r.prefix = L"old_"; }));
    b.win.loadRules(b.rulesWith([](RuleSettings& r) { r.prefix = L"new_"; }));
    b.win.startRename();
    EXPECT_FALSE(b.win.running());
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.host.boxes.size(), 1u);
    EXPECT_TRUE(b.dir.exists("s/new_f000.txt"));
    EXPECT_TRUE(b.dir.exists("s/new_f029.txt"));
    EXPECT_FALSE(b.dir.exists("s/old_f000.txt"));
    EXPECT_FALSE(b.dir.exists("s/f000.txt"));
}

TEST(BackgroundWork, ARunOnTheWorkerCanBeCancelledAtAnItemBoundaryAndUndone) {
    Background b;
    b.files("c", 40);
    b.win.addPaths({b.dir.wat("c")});
    ASSERT_TRUE(b.settle());
    b.win.loadRules(b.rulesWith([](RuleSettings& r) { r.prefix = L"c_"; }));
    ASSERT_TRUE(b.settle());

    b.fs.gateMoves(true);
    b.fs.close(L"");
    b.win.startRename();
    ASSERT_TRUE(b.pumpUntil([&] { return b.win.running() && b.fs.someoneWaits(); }));
    EXPECT_EQ(b.win.busyCard(), BusyCard::Run);
    b.win.onKeyDown(Key::Escape, false, false);
    b.fs.gateMoves(false);
    b.fs.open();
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.host.boxes.size(), 1u);
    const std::wstring& box = b.host.boxes[0].text;
    EXPECT_NE(box.find(L"已取消"), std::wstring::npos);
    // The item under way finished whole; nothing after it moved.
    EXPECT_TRUE(b.dir.exists("c/c_f000.txt"));
    EXPECT_TRUE(b.dir.exists("c/f001.txt"));
    EXPECT_EQ(b.win.files().entries()[0].renamedName, L"c_f000.txt");

    // The undo goes on the worker too; the history gives its batch up at once.
    b.win.undo();
    EXPECT_TRUE(b.win.undoing());
    EXPECT_TRUE(b.win.history().empty());
    ASSERT_TRUE(b.pumpUntil([&] { return !b.win.undoing(); }));
    ASSERT_EQ(b.host.boxes.size(), 2u);
    EXPECT_EQ(b.host.boxes[1].text, L"已撤销 1 个文件的改名。");
    EXPECT_EQ(b.win.files().entries()[0].path, b.dir.wat("c/f000.txt"));
    EXPECT_TRUE(b.dir.exists("c/f000.txt"));
    EXPECT_FALSE(b.dir.exists("c/c_f000.txt"));
}

TEST(BackgroundWork, ClosingDuringARunClosesOnceTheRunHasStopped) {
    Background b;
    b.files("q", 10);
    b.win.addPaths({b.dir.wat("q")});
    b.win.loadRules(b.rulesWith([](RuleSettings& r) { r.suffix = L"_q"; }));
    ASSERT_TRUE(b.settle());
    b.fs.gateMoves(true);
    b.fs.close(L"");
    b.win.startRename();
    ASSERT_TRUE(b.pumpUntil([&] { return b.win.running() && b.fs.someoneWaits(); }));
    b.win.requestClose();
    EXPECT_TRUE(b.host.windowCalls.empty());
    b.fs.gateMoves(false);
    b.fs.open();
    ASSERT_TRUE(b.settle());
    ASSERT_EQ(b.host.windowCalls.size(), 1u);
    EXPECT_EQ(b.host.windowCalls[0], "close");
}

}  // namespace
}  // namespace zv::test
