// The run's journal from the window's side (written before the first move,
// gone when the run ends, however it ends), and undo of large and tangled
// batches: each pair goes to the first entry holding its path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include "app/recovery.h"
#include "engine/engine_fixture.h"
#include "engine/journal.h"
#include "engine/log.h"
#include "engine/text.h"
#include "fakes.h"
#include "list/file_list.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

// The journals in a state folder.
std::vector<std::wstring> journalsIn(const std::wstring& folder) {
    std::vector<FolderItem> items;
    std::vector<std::wstring> out;
    platformFileSystem().listFolder(folder, items);
    for (const FolderItem& item : items) {
        const std::wstring& n = item.name;
        if (n.size() > 8 && n.compare(n.size() - 8, 8, L".journal") == 0)
            out.push_back(joinPath(folder, n, platformFileSystem().pathStyle()));
    }
    return out;
}

// Notes, at every message box, whether a journal was still on the disk.
class JournalHost : public FakeHost {
public:
    std::wstring stateFolder;
    std::vector<bool> journalAtBox;

    void messageBox(const std::wstring& text, const std::wstring& caption, MessageIcon icon) override {
        journalAtBox.push_back(!journalsIn(stateFolder).empty());
        FakeHost::messageBox(text, caption, icon);
    }
};

struct JournalFixture {
    TempDir dir;
    TempDir state;
    JournalHost host;
    ScriptedFileSystem disk{platformFileSystem()};
    // Held apart so that a test can take the window away mid-run, as the end
    // of its process would.
    std::optional<MainWindow> window;
    MainWindow& win = window.emplace(host, disk);

    JournalFixture() {
        win.onResize(host.width, host.height);
        win.initialize();
        win.setStateFolder(state.wpath());
        host.stateFolder = state.wpath();
    }

    void addFiles(int n, const std::string& stem = "f") {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            const std::string name = stem + std::to_string(1000 + i) + ".txt";
            dir.write(name, "content " + std::to_string(i));
            paths.push_back(dir.wat(name));
        }
        win.addPaths(paths);
    }
    void setTemplate(const std::wstring& text) {
        changeRules([&](RuleSettings& r) { r.nameTemplate = text; });
    }
    template <class Change>
    void changeRules(Change change) {
        RuleSettings r = win.rules();
        change(r);
        win.loadRules(r);
    }
    // The plan of the run under way or of the last one.
    const std::vector<PlanItem>& plan() const { return win.lastRun()->plan(); }
    bool journalOnDisk() const { return !journalsIn(state.wpath()).empty(); }
    RunJournal readJournal() const {
        std::string bytes;
        RunJournal j;
        const std::vector<std::wstring> journals = journalsIn(state.wpath());
        EXPECT_EQ(journals.size(), 1u);
        if (journals.empty()) return j;
        // During a run, that one is the run's own.
        if (win.running()) {
            EXPECT_EQ(journals[0], win.lastRun()->journalPath());
        }
        EXPECT_TRUE(win.fileSystem().readWholeFile(journals[0], bytes));
        EXPECT_TRUE(decodeJournal(bytes, j));
        return j;
    }
    void tickToEnd() {
        for (int guard = 0; win.running() && guard < 100000; ++guard) win.onTimer(RunTimer);
    }
    std::multiset<std::string> contents() const {
        std::multiset<std::string> out;
        for (const auto& [name, content] : dir.snapshot()) out.insert(content);
        return out;
    }
};

TEST(RunJournal, WrittenBeforeTheFirstMoveAndGoneBeforeTheResultBox) {
    JournalFixture t;
    t.addFiles(25);
    t.dir.write("keep.txt", "k");
    t.win.addPaths({t.dir.wat("keep.txt")});
    t.setTemplate(L"N_#");
    EXPECT_FALSE(t.journalOnDisk());

    t.win.startRename();
    ASSERT_TRUE(t.win.running());
    ASSERT_TRUE(t.journalOnDisk());
    const RunJournal j = t.readJournal();
    EXPECT_EQ(j.processId, t.win.fileSystem().processId());
    ASSERT_EQ(j.entries.size(), 26u);
    EXPECT_EQ(j.entries[0].source, t.dir.wat("f1000.txt"));
    EXPECT_EQ(j.entries[0].target, t.dir.wat("N_1.txt"));
    EXPECT_TRUE(t.dir.exists("f1000.txt"));  // nothing moved yet

    t.win.onTimer(RunTimer);
    EXPECT_TRUE(t.journalOnDisk());
    // The journal named the temporary paths the executor then used.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.plan()[size_t(i)].tempPath, j.entries[size_t(i)].tempPath) << i;

    t.tickToEnd();
    for (size_t i = 0; i < j.entries.size(); ++i) EXPECT_EQ(t.plan()[i].tempPath, j.entries[i].tempPath) << i;
    EXPECT_FALSE(t.journalOnDisk());
    ASSERT_EQ(t.host.journalAtBox, (std::vector<bool>{false}));
    EXPECT_TRUE(t.state.snapshot().empty());
}

TEST(RunJournal, ACancelledRunRemovesItAndKeepsItsWayBack) {
    JournalFixture t;
    t.addFiles(30);
    const auto before = t.contents();
    t.setTemplate(L"c_#");
    t.win.startRename();
    t.win.onTimer(RunTimer);
    const int32_t done = t.win.lastRun()->counters().renamed;
    ASSERT_GT(done, 0);
    ASSERT_LT(done, 30);
    t.win.requestCancel();
    EXPECT_TRUE(t.journalOnDisk());
    t.win.onTimer(RunTimer);
    EXPECT_FALSE(t.win.running());
    EXPECT_FALSE(t.journalOnDisk());
    EXPECT_EQ(t.host.journalAtBox, (std::vector<bool>{false}));
    EXPECT_TRUE(t.state.snapshot().empty());
    // The box says the run was cancelled and how much was not done.
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_TRUE(t.host.boxes[0].text.find(L"\n\n已取消，另有 " + std::to_wstring(30 - done) + L" 项未执行。") !=
                std::wstring::npos)
        << wideToUtf8(t.host.boxes[0].text);

    // Undo brings back every name the run had changed.
    t.win.undo();
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[1].text, L"已撤销 " + std::to_wstring(done) + L" 个文件的改名。");
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(t.dir.exists("f" + std::to_string(1000 + i) + ".txt")) << i;
    EXPECT_EQ(t.contents(), before);
}

TEST(RunJournal, ClosingDuringARunStopsItAtAnItemBoundaryFirst) {
    JournalFixture t;
    t.addFiles(40);
    t.setTemplate(L"z_#");
    t.win.startRename();
    t.win.onTimer(RunTimer);
    t.win.requestClose();
    EXPECT_TRUE(t.host.windowCalls.empty() ||
                std::find(t.host.windowCalls.begin(), t.host.windowCalls.end(), "close") == t.host.windowCalls.end());
    t.win.onTimer(RunTimer);
    EXPECT_FALSE(t.win.running());
    EXPECT_FALSE(t.journalOnDisk());
    EXPECT_TRUE(t.host.boxes.empty());  // nothing left to tell
    EXPECT_EQ(std::count(t.host.windowCalls.begin(), t.host.windowCalls.end(), "close"), 1);
    EXPECT_TRUE(test::leftoverTemps(t.dir).empty());
}

// Closing during a run that leaves files under temporary names: before the
// window goes, the box names them, so the user knows where they are.
TEST(RunJournal, ClosingDuringARunNamesTheFilesLeftUnderTemporaryNames) {
    JournalFixture t;
    t.addFiles(30);
    t.setTemplate(L"c_#");
    // Every second move fails and so does its roll-back: the file stays
    // under its temporary name.
    t.disk.moveFault = [&](int, const std::wstring& from, const std::wstring&) {
        return fileNameOf(from, platformFileSystem().pathStyle()).rfind(L".~zv_tmp_", 0) == 0
                   ? std::optional<MoveError>(MoveError::AccessDenied)
                   : std::optional<MoveError>();
    };
    t.win.startRename();
    t.win.onTimer(RunTimer);
    const int32_t done = t.win.lastRun()->done();
    ASSERT_GT(done, 0);
    t.win.requestClose();
    t.tickToEnd();
    EXPECT_FALSE(t.win.running());
    EXPECT_EQ(std::count(t.host.windowCalls.begin(), t.host.windowCalls.end(), "close"), 1);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    const std::wstring& text = t.host.boxes[0].text;
    EXPECT_NE(text.find(text::LeftFilesHeadPrefix + std::to_wstring(done) + text::LeftFilesHeadSuffix),
              std::wstring::npos)
        << wideToUtf8(text);
    EXPECT_NE(text.find(t.plan()[0].tempPath), std::wstring::npos);
    EXPECT_EQ(int32_t(leftoverTemps(t.dir).size()), done);
    EXPECT_TRUE(t.journalOnDisk());  // kept for the next start
}

// Both moves of an item failed (another process took the target, then the
// source name): the file is still under its temporary name. Its entry stays
// on the disk for the next start, and the box names the file.
TEST(RunJournal, AFileLeftUnderItsTemporaryNameKeepsItsEntryAndIsNamed) {
    JournalFixture t;
    t.addFiles(3);
    t.setTemplate(L"r_#");
    const std::wstring target = t.dir.wat("r_2.txt");
    t.disk.moveFault = [&](int, const std::wstring&, const std::wstring& to) {
        if (to == target) {  // the racer takes both names just before the second move
            t.dir.write("r_2.txt", "racer target");
            t.dir.write("f1001.txt", "racer source");
        }
        return std::optional<MoveError>();
    };
    t.win.startRename();
    const RunJournal j = t.readJournal();
    const std::wstring journal = t.win.lastRun()->journalPath();
    t.tickToEnd();
    ASSERT_EQ(t.win.lastRun()->counters().failed, 1);
    const std::wstring temp = j.entries[1].tempPath;
    ASSERT_EQ(t.win.fileSystem().status(temp), PathKind::File);

    // The journal is still there, with that one entry, and free for the next start.
    ASSERT_EQ(journalsIn(t.state.wpath()), std::vector<std::wstring>{journal});
    std::string bytes;
    RunJournal kept;
    ASSERT_TRUE(t.win.fileSystem().readWholeFile(journal, bytes));
    ASSERT_TRUE(decodeJournal(bytes, kept));
    ASSERT_EQ(kept.entries.size(), 1u);
    EXPECT_EQ(kept.entries[0].tempPath, temp);
    EXPECT_EQ(t.host.journalAtBox, (std::vector<bool>{true}));
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_NE(t.host.boxes[0].text.find(L"失败：1 项\n\n以下 1 个文件仍在临时文件名下，记录已保留，下次启动时将再次尝试恢复：\n  " +
                                        temp + L"（原名 f1001.txt，计划改为 r_2.txt）"),
              std::wstring::npos)
        << wideToUtf8(t.host.boxes[0].text);

    // Once the source name is free again, a start puts the file back.
    t.win.fileSystem().removeFile(t.dir.wat("f1001.txt"));
    const RecoveryReport r = recoverInterruptedRuns(t.win.fileSystem(), t.state.wpath());
    EXPECT_EQ(r.restored, 1);
    EXPECT_TRUE(t.state.snapshot().empty());
    EXPECT_EQ(t.dir.read("f1001.txt"), "content 1");
    EXPECT_TRUE(test::leftoverTemps(t.dir).empty());
}

// No place for the journal: the user is asked before the first move, and a
// no leaves everything as it was.
TEST(RunJournal, WithoutAJournalTheUserIsAskedFirst) {
    for (const bool yes : {false, true}) {
        JournalFixture t;
        t.win.setStateFolder(t.state.wat("not-there"));
        t.addFiles(3);
        t.setTemplate(L"x_#");
        t.host.answer = yes;
        t.win.startRename();
        ASSERT_EQ(t.host.questions.size(), 1u);
        EXPECT_EQ(t.host.questions[0].text, text::NoJournalQuestion);
        EXPECT_EQ(t.win.running(), yes);
        t.tickToEnd();
        EXPECT_EQ(t.dir.exists("x_1.txt"), yes);
        EXPECT_EQ(t.dir.exists("f1000.txt"), !yes);
        EXPECT_EQ(t.host.boxes.size(), yes ? 1u : 0u);
        EXPECT_TRUE(t.state.snapshot().empty());
    }
}

TEST(RunJournal, EachRunOfOneProcessKeepsItsOwn) {
    JournalFixture t;
    t.addFiles(12);
    t.setTemplate(L"one_#");
    t.win.startRename();
    const RunJournal first = t.readJournal();
    t.tickToEnd();
    EXPECT_FALSE(t.journalOnDisk());

    t.setTemplate(L"two_#");
    t.win.startRename();
    const RunJournal second = t.readJournal();
    ASSERT_EQ(second.entries.size(), 12u);
    EXPECT_EQ(second.entries[0].source, t.dir.wat("one_1.txt"));
    EXPECT_NE(second.entries[0].tempPath, first.entries[0].tempPath);  // the count goes on
    t.tickToEnd();
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(t.plan()[i].tempPath, second.entries[i].tempPath);
    EXPECT_FALSE(t.journalOnDisk());
    EXPECT_TRUE(t.dir.exists("two_1.txt"));
}

TEST(RunJournal, ARunWithNothingToMoveWritesNone) {
    JournalFixture t;
    t.addFiles(3);
    t.setTemplate(L"*");  // every name unchanged
    t.win.startRename();
    EXPECT_FALSE(t.journalOnDisk());
    t.tickToEnd();
    EXPECT_TRUE(t.state.snapshot().empty());
}

TEST(RunJournal, AStateFolderThatCannotTakeTheJournalAsksToo) {
    JournalFixture t;
    t.addFiles(3);
    t.setTemplate(L"y_#");
    // The journal's write fails (a full or read-only disk): the lock is let go.
    t.state.write("blocker", "");
    t.win.setStateFolder(t.state.wat("blocker"));
    t.host.answer = false;
    t.win.startRename();
    EXPECT_EQ(t.host.questions.size(), 1u);
    EXPECT_FALSE(t.win.running());
    // The refused run is gone, and with it anything it held.
    EXPECT_EQ(t.win.lastRun(), nullptr);
    EXPECT_EQ(t.state.snapshot(), (std::map<std::string, std::string>{{"blocker", ""}}));
    EXPECT_TRUE(t.dir.exists("f1000.txt"));
}

// ---------------------------------------------------------------- undo

// Undo takes a case-only pair back through a temporary name, as the run
// did: that name is in a journal before the file gets it.
TEST(UndoJournal, ACaseOnlyPairIsJournaledBeforeItsFirstMove) {
    JournalFixture t;
    t.dir.write("Photo.JPG", "P");
    t.dir.write("Other.txt", "O");
    t.win.addPaths({t.dir.wat("Photo.JPG"), t.dir.wat("Other.txt")});
    t.changeRules([](RuleSettings& r) { r.casePolicy = CasePolicy::LowerBoth; });
    t.win.startRename();
    t.tickToEnd();
    ASSERT_EQ(t.dir.snapshot(), (std::map<std::string, std::string>{{"photo.jpg", "P"}, {"other.txt", "O"}}));

    std::vector<RunJournal> seen;  // the journal as each undo move found it
    t.disk.moveFault = [&](int, const std::wstring&, const std::wstring&) {
        seen.push_back(t.journalOnDisk() ? t.readJournal() : RunJournal{});
        return std::optional<MoveError>();
    };
    t.win.undo();
    EXPECT_EQ(t.dir.snapshot(), (std::map<std::string, std::string>{{"Photo.JPG", "P"}, {"Other.txt", "O"}}));
    ASSERT_EQ(seen.size(), 4u);  // two pairs, two moves each
    for (const RunJournal& j : seen) {
        ASSERT_EQ(j.entries.size(), 2u);
        EXPECT_EQ(j.processId, t.win.fileSystem().processId());
    }
    // Newest rename first, each from where the run put it to its former name.
    EXPECT_EQ(seen[0].entries[0].source, t.dir.wat("other.txt"));
    EXPECT_EQ(seen[0].entries[0].target, t.dir.wat("Other.txt"));
    EXPECT_EQ(seen[0].entries[1].source, t.dir.wat("photo.jpg"));
    EXPECT_EQ(seen[0].entries[1].target, t.dir.wat("Photo.JPG"));
    EXPECT_NE(seen[0].entries[0].tempPath, seen[0].entries[1].tempPath);
    EXPECT_FALSE(t.journalOnDisk());
    EXPECT_TRUE(t.state.snapshot().empty());  // nor its lock
    EXPECT_TRUE(test::leftoverTemps(t.dir).empty());
}

TEST(UndoJournal, AFileLeftUnderItsTemporaryNameKeepsItsEntryAndIsNamed) {
    JournalFixture t;
    t.dir.write("Photo.JPG", "P");
    t.win.addPaths({t.dir.wat("Photo.JPG")});
    t.changeRules([](RuleSettings& r) { r.casePolicy = CasePolicy::LowerBoth; });
    t.win.startRename();
    t.tickToEnd();
    ASSERT_TRUE(t.dir.exists("photo.jpg"));
    const size_t boxes = t.host.boxes.size();

    // The second move fails, and so does the move back.
    t.disk.moveFault = [&](int, const std::wstring& from, const std::wstring&) {
        const bool fromTemporary = fileNameOf(from, t.win.fileSystem().pathStyle()).rfind(L".~zv_tmp_", 0) == 0;
        return fromTemporary ? std::optional<MoveError>(MoveError::AccessDenied) : std::optional<MoveError>();
    };
    t.win.undo();
    const std::vector<std::string> temps = test::leftoverTemps(t.dir);
    ASSERT_EQ(temps.size(), 1u);
    const std::wstring temp = t.dir.wat(temps[0]);
    EXPECT_EQ(t.dir.read(temps[0]), "P");

    const std::vector<std::wstring> journals = journalsIn(t.state.wpath());
    ASSERT_EQ(journals.size(), 1u);
    std::string bytes;
    RunJournal kept;
    ASSERT_TRUE(t.win.fileSystem().readWholeFile(journals[0], bytes));
    ASSERT_TRUE(decodeJournal(bytes, kept));
    ASSERT_EQ(kept.entries.size(), 1u);
    EXPECT_EQ(kept.entries[0].tempPath, temp);
    ASSERT_EQ(t.host.boxes.size(), boxes + 1);
    EXPECT_NE(t.host.boxes.back().text.find(L"以下 1 个文件仍在临时文件名下，记录已保留，下次启动时将再次尝试恢复：\n  " + temp +
                                            L"（原名 photo.jpg，计划改为 Photo.JPG）"),
              std::wstring::npos)
        << wideToUtf8(t.host.boxes.back().text);

    // A later start puts it back where undo found it.
    t.disk.moveFault = nullptr;
    const RecoveryReport r = recoverInterruptedRuns(t.win.fileSystem(), t.state.wpath());
    EXPECT_EQ(r.restored, 1);
    EXPECT_TRUE(t.state.snapshot().empty());
    EXPECT_EQ(t.dir.snapshot(), (std::map<std::string, std::string>{{"photo.jpg", "P"}}));
}

TEST(UndoAtScale, AWholeLargeBatchGoesBackEntryByEntry) {
    JournalFixture t;
    t.addFiles(1500);
    const auto before = t.contents();
    t.setTemplate(L"big_#");
    t.win.startRename();
    t.tickToEnd();
    ASSERT_EQ(t.win.lastRun()->counters().renamed, 1500);
    t.win.undo();
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[1].text, L"已撤销 1500 个文件的改名。");
    for (size_t i = 0; i < t.win.files().entries().size(); ++i) {
        const FileEntry& e = t.win.files().entries()[i];
        const std::string name = "f" + std::to_string(1000 + i) + ".txt";
        ASSERT_EQ(e.path, t.dir.wat(name)) << i;
        EXPECT_EQ(e.name, utf8ToWide(name));
        EXPECT_FALSE(e.renamed);
        EXPECT_FALSE(t.win.preview()[i].conflicted());
        EXPECT_TRUE(e.renamedName.empty());
    }
    EXPECT_EQ(t.contents(), before);
    std::set<std::wstring> keys;
    for (const auto& e : t.win.files().entries()) keys.insert(pathKey(e.path));
    EXPECT_EQ(std::set<std::wstring>(t.win.files().keys().begin(), t.win.files().keys().end()), keys);
}

TEST(UndoAtScale, EachPairGoesToTheFirstEntryHoldingItsPathAtThatMoment) {
    JournalFixture t;
    MainWindow& w = t.win;
    // The template gives the k-th entry t_k.txt. Two files go from the disk
    // behind the program's back before the run: entry 1's (at t_1, the name
    // entry 0 is about to take) and entry 2's (at t_4, the name entry 3 is
    // about to take).
    for (const char* name : {"w.txt", "t_1.txt", "t_4.txt", "a.txt", "z.txt"}) t.dir.write(name, name);
    const std::wstring W = t.dir.wat("w.txt"), B = t.dir.wat("t_1.txt"), X = t.dir.wat("t_2.txt"),
                       Y = t.dir.wat("t_4.txt"), A = t.dir.wat("a.txt");
    w.addPaths({W, B, Y, A, t.dir.wat("z.txt")});
    ASSERT_EQ(w.files().entries().size(), 5u);
    t.setTemplate(L"t_#");
    std::remove(t.dir.at("t_1.txt").c_str());
    std::remove(t.dir.at("t_4.txt").c_str());
    w.startRename();
    t.tickToEnd();
    // W → B; then entry 1 moves what is at B now (W's file) on to X; entry 2
    // has no file to move; A → Y, where entry 2 still stands; z → t_5.
    const RunCounters counts = w.lastRun()->counters();
    EXPECT_EQ(counts.renamed, 4);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(w.files().entries()[0].path, B);
    EXPECT_EQ(w.files().entries()[1].path, X);
    EXPECT_EQ(w.files().entries()[2].path, Y);
    EXPECT_EQ(w.files().entries()[3].path, Y);
    // The last entry leaves the list: its pair will find no entry.
    const RectF body = w.layout().listBodyRect;
    const int rowY = int(body.y + 4 * ListRowHeight + ListRowHeight / 2);
    w.onMouseDown(int(body.x) + 20, rowY);
    w.onMouseUp(int(body.x) + 20, rowY);
    ASSERT_EQ(w.view().selectedRow, 4);
    w.removeSelected();
    ASSERT_EQ(w.files().entries().size(), 4u);

    // Moved back last rename first: t_5 → z (no entry), Y → A, X → B, B → W.
    w.undo();
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[1].text, L"已撤销 4 个文件的改名。");  // the unmatched pair counts too
    EXPECT_EQ(t.dir.snapshot(),
              (std::map<std::string, std::string>{{"w.txt", "w.txt"}, {"a.txt", "a.txt"}, {"z.txt", "z.txt"}}));
    // X → B went to entry 1; B → W then found entry 0, which held B first.
    EXPECT_EQ(w.files().entries()[0].path, W);
    EXPECT_EQ(w.files().entries()[0].name, L"w.txt");
    EXPECT_EQ(w.files().entries()[1].path, B);
    EXPECT_EQ(w.files().entries()[1].name, L"t_1.txt");
    // Y → A: the lower of the two entries holding Y.
    EXPECT_EQ(w.files().entries()[2].path, A);
    EXPECT_EQ(w.files().entries()[3].path, Y);
}

// ---------------------------------------------------------------- at start

#ifndef _WIN32
// Points the state folder somewhere of the test's own while it lives.
class StateHome {
public:
    explicit StateHome(const std::string& path) {
        if (const char* v = std::getenv("XDG_STATE_HOME")) old = v;
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateHome() {
        if (old) setenv("XDG_STATE_HOME", old->c_str(), 1);
        else unsetenv("XDG_STATE_HOME");
    }

private:
    std::optional<std::string> old;
};

// A journal left by a process that died with two files under temporary names.
void leaveInterruptedRun(TempDir& dir, const std::wstring& stateFolder, bool takeOneName) {
    RunJournal j;
    j.processId = 1;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const std::wstring source = dir.wat(name);
        const std::wstring temp = dir.wat(std::string(".~zv_tmp_1_") + name[0]);
        j.entries.push_back({source, temp, dir.wat(std::string("new_") + name)});
        dir.write(name[0] == 'c' ? name : std::string(".~zv_tmp_1_") + name[0], name);
    }
    if (takeOneName) {  // both of its names, so it cannot go anywhere
        dir.write("b.txt", "a newcomer");
        dir.write("new_b.txt", "another newcomer");
    }
    std::string bytes;
    ASSERT_TRUE(encodeJournal(j, bytes));
    ASSERT_TRUE(platformFileSystem().writeWholeFile(stateFolder + L"/run-1.journal", bytes.data(), bytes.size()));
}

TEST(RecoveryAtStart, PutsFilesBackAndTellsTheUserOnce) {
    TempDir home;
    StateHome env(home.path());
    ASSERT_EQ(userStateFolder(), home.wat("tolvane"));
    JournalFixture t;
    leaveInterruptedRun(t.dir, home.wat("tolvane"), false);

    recoverInterruptedRunsAtStart(t.win);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text, L"上次重命名意外中断，已恢复 2 个文件的原名。");
    EXPECT_EQ(t.host.boxes[0].caption, L"Tolvane");
    EXPECT_EQ(t.host.boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(t.dir.snapshot(),
              (std::map<std::string, std::string>{{"a.txt", "a.txt"}, {"b.txt", "b.txt"}, {"c.txt", "c.txt"}}));
    EXPECT_FALSE(home.exists("tolvane/run-1.journal"));

    // The next start has nothing to say.
    recoverInterruptedRunsAtStart(t.win);
    EXPECT_EQ(t.host.boxes.size(), 1u);

    // From then on the window's runs keep their journal in that folder.
    t.win.addPaths({t.dir.wat("a.txt")});
    t.setTemplate(L"r_#");
    t.win.startRename();
    ASSERT_TRUE(t.win.running());
    EXPECT_EQ(journalsIn(home.wat("tolvane")), std::vector<std::wstring>{t.win.lastRun()->journalPath()});
    t.tickToEnd();
}

// Only a journal that cannot be read: the box names it and says where to
// look, and claims nothing about files put back.
TEST(RecoveryAtStart, ADamagedJournalAloneIsNamedWithoutARestoredCount) {
    TempDir home;
    StateHome env(home.path());
    ASSERT_EQ(userStateFolder(), home.wat("tolvane"));
    JournalFixture t;
    home.write("tolvane/run-9-ab.journal", "TOLVJRNL and then nothing a journal has");
    recoverInterruptedRunsAtStart(t.win);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text, std::wstring(text::DamagedJournalHead) + home.wat("tolvane/run-9-ab.journal") +
                                        L"\n" + text::DamagedJournalNoFolders);
    EXPECT_TRUE(home.exists("tolvane/run-9-ab.journal"));
}

TEST(RecoveryAtStart, SaysHowManyCouldNotBePutBack) {
    TempDir home;
    StateHome env(home.path());
    ASSERT_EQ(userStateFolder(), home.wat("tolvane"));
    JournalFixture t;
    leaveInterruptedRun(t.dir, home.wat("tolvane"), true);

    recoverInterruptedRunsAtStart(t.win);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text,
              L"上次重命名意外中断，已恢复 1 个文件的原名。另有 1 个文件未能恢复，仍保留临时文件名。\n\n"
              L"以下 1 个文件仍在临时文件名下，记录已保留，下次启动时将再次尝试恢复：\n  " +
                  t.dir.wat(".~zv_tmp_1_b") + L"（原名 b.txt，计划改为 new_b.txt）");
    // The journal stays with that entry alone, and the next start says so again.
    EXPECT_TRUE(home.exists("tolvane/run-1.journal"));
    recoverInterruptedRunsAtStart(t.win);
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[1].text.find(L"上次重命名意外中断，已恢复 0 个文件的原名。另有 1 个文件未能恢复"), 0u);
    EXPECT_EQ(t.dir.read("b.txt"), "a newcomer");
    EXPECT_EQ(t.dir.read(".~zv_tmp_1_b"), "b.txt");
}
#endif

// A temporary name taken between the plan and the run (a file some other
// run left there): the item's first move is refused and moves nothing. The
// result box lists no file under a temporary name, no journal is left, and
// the next start neither restores nor moves anything: the file at that name
// is not this item's.
TEST(RunJournal, AnItemWhoseFirstMoveNeverHappenedIsSettled) {
    JournalFixture t;
    t.addFiles(3);
    t.setTemplate(L"t_#");
    t.win.startRename();
    ASSERT_TRUE(t.win.running());
    const std::wstring taken = t.plan()[1].tempPath;
    ASSERT_TRUE(platformFileSystem().writeWholeFile(taken, "someone else's", 14));
    const auto before = t.contents();
    t.tickToEnd();
    EXPECT_EQ(t.plan()[1].status, PlanStatus::Failed);
    ASSERT_FALSE(t.host.boxes.empty());
    // Named with its reason among the files not renamed; none is said to be
    // left under a temporary name.
    const std::wstring& said = t.host.boxes.back().text;
    EXPECT_EQ(said.find(L"临时文件名下"), std::wstring::npos) << wideToUtf8(said);
    EXPECT_NE(said.find(L"未改名的文件：\n  f1001.txt：第一步失败：目标文件已存在"), std::wstring::npos) << wideToUtf8(said);
    EXPECT_FALSE(t.journalOnDisk());
    EXPECT_TRUE(t.state.snapshot().empty());
    const RecoveryReport r = recoverInterruptedRuns(t.win.fileSystem(), t.state.wpath());
    EXPECT_FALSE(r.anythingToTell());
    EXPECT_EQ(t.contents(), before);
    EXPECT_EQ(t.dir.read("f1001.txt"), "content 1");
    EXPECT_EQ(t.dir.read(wideToUtf8(fileNameOf(taken, platformFileSystem().pathStyle()))), "someone else's");
}

// Killed right after such an item: its entry is still in the journal, with
// the note that it never moved, and the next start leaves the other file be.
TEST(RunJournal, AKillAfterAnUntouchedItemLeavesTheOtherFileAlone) {
    JournalFixture t;
    t.addFiles(12);
    t.setTemplate(L"k_#");
    t.win.startRename();
    const std::wstring taken = t.plan()[2].tempPath;
    const std::wstring target = t.plan()[2].target;
    ASSERT_TRUE(platformFileSystem().writeWholeFile(taken, "someone else's", 14));
    t.win.onTimer(RunTimer);  // ten items, the third refused
    ASSERT_TRUE(t.win.running());
    // The process dies here: its lock goes with it, its journal stays.
    const std::wstring path = t.win.lastRun()->journalPath();
    t.window.reset();
    ASSERT_EQ(platformFileSystem().status(path), PathKind::File);
    const RecoveryReport r = recoverInterruptedRuns(platformFileSystem(), t.state.wpath());
    EXPECT_EQ(r.restored + r.completed + r.notRestored, 0);
    EXPECT_EQ(t.dir.read("f1002.txt"), "content 2");
    EXPECT_EQ(platformFileSystem().status(target), PathKind::Missing);
    EXPECT_EQ(t.dir.read(wideToUtf8(fileNameOf(taken, platformFileSystem().pathStyle()))), "someone else's");
    EXPECT_EQ(platformFileSystem().status(path), PathKind::Missing);
}

}  // namespace
}  // namespace zv::test
