// The run's journal from the window's side (written before the first move,
// gone when the run ends, however it ends), and undo of large and tangled
// batches: each pair goes to the first entry holding its path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

#include "app/recovery.h"
#include "engine/journal.h"
#include "engine/log.h"
#include "engine/text.h"
#include "fakes.h"
#include "list/file_list.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

// Notes, at every message box, whether the journal was still on the disk.
class JournalHost : public FakeHost {
public:
    std::wstring journal;
    std::vector<bool> journalAtBox;

    void messageBox(const std::wstring& text, const std::wstring& caption, MessageIcon icon) override {
        journalAtBox.push_back(platformFileSystem().status(journal) != PathKind::Missing);
        FakeHost::messageBox(text, caption, icon);
    }
};

struct JournalFixture {
    TempDir dir;
    TempDir state;
    JournalHost host;
    MainWindow win{host, platformFileSystem()};

    JournalFixture() {
        win.initialize();
        win.journalPath = runJournalPath(win.fs, state.wpath());
        host.journal = win.journalPath;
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
        win.field(WidgetId::TemplateEdit).text = text;
        win.uiRules.nameTemplate = text;
        win.refreshPreview();
    }
    bool journalOnDisk() const { return win.fs.status(win.journalPath) != PathKind::Missing; }
    RunJournal readJournal() const {
        std::string bytes;
        RunJournal j;
        EXPECT_TRUE(win.fs.readWholeFile(win.journalPath, bytes));
        EXPECT_TRUE(decodeJournal(bytes, j));
        return j;
    }
    void tickToEnd() {
        for (int guard = 0; win.running && guard < 100000; ++guard) win.onTimer(RunTimer);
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
    ASSERT_TRUE(t.win.running);
    ASSERT_TRUE(t.journalOnDisk());
    const RunJournal j = t.readJournal();
    EXPECT_EQ(j.processId, t.win.fs.processId());
    ASSERT_EQ(j.entries.size(), 26u);
    EXPECT_EQ(j.entries[0].source, t.dir.wat("f1000.txt"));
    EXPECT_EQ(j.entries[0].target, t.dir.wat("N_1.txt"));
    EXPECT_TRUE(t.dir.exists("f1000.txt"));  // nothing moved yet

    t.win.onTimer(RunTimer);
    EXPECT_TRUE(t.journalOnDisk());
    // The journal named the temporary paths the executor then used.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.win.plan[size_t(i)].tempPath, j.entries[size_t(i)].tempPath) << i;

    t.tickToEnd();
    for (size_t i = 0; i < j.entries.size(); ++i) EXPECT_EQ(t.win.plan[i].tempPath, j.entries[i].tempPath) << i;
    EXPECT_FALSE(t.journalOnDisk());
    ASSERT_EQ(t.host.journalAtBox, (std::vector<bool>{false}));
    EXPECT_TRUE(t.state.snapshot().empty());
}

TEST(RunJournal, ACancelledRunRemovesItToo) {
    JournalFixture t;
    t.addFiles(30);
    t.setTemplate(L"c_#");
    t.win.startRename();
    t.win.onTimer(RunTimer);
    t.win.requestCancel();
    EXPECT_TRUE(t.journalOnDisk());
    t.win.onTimer(RunTimer);
    EXPECT_FALSE(t.win.running);
    EXPECT_FALSE(t.journalOnDisk());
    EXPECT_EQ(t.host.journalAtBox, (std::vector<bool>{false}));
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
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(t.win.plan[i].tempPath, second.entries[i].tempPath);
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

TEST(RunJournal, ARunGoesOnWhenTheJournalCannotBeWritten) {
    JournalFixture t;
    t.win.journalPath = t.state.wat("gone/run-1.journal");
    t.addFiles(3);
    t.setTemplate(L"x_#");
    t.win.startRename();
    EXPECT_TRUE(t.win.running);
    bool logged = false;
    for (const LogRecord& r : RenameLog::shared().records())
        logged = logged || r.text == text::JournalWriteFailed + t.win.journalPath;
    EXPECT_TRUE(logged);
    t.tickToEnd();
    EXPECT_TRUE(t.dir.exists("x_1.txt"));
    EXPECT_TRUE(t.dir.exists("x_3.txt"));
}

TEST(RunJournal, WithoutAPathNoJournalIsKept) {
    JournalFixture t;
    t.win.journalPath.clear();
    t.addFiles(3);
    t.setTemplate(L"y_#");
    t.win.startRename();
    t.tickToEnd();
    EXPECT_TRUE(t.state.snapshot().empty());
    EXPECT_TRUE(t.dir.exists("y_1.txt"));
}

// ---------------------------------------------------------------- undo

TEST(UndoAtScale, AWholeLargeBatchGoesBackEntryByEntry) {
    JournalFixture t;
    t.addFiles(1500);
    const auto before = t.contents();
    t.setTemplate(L"big_#");
    t.win.startRename();
    t.tickToEnd();
    ASSERT_EQ(t.win.engine.counters.renamed, 1500);
    t.win.undo();
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[1].text, L"已撤销 1500 个文件的改名。");
    for (size_t i = 0; i < t.win.list.entries.size(); ++i) {
        const FileEntry& e = t.win.list.entries[i];
        const std::string name = "f" + std::to_string(1000 + i) + ".txt";
        ASSERT_EQ(e.path, t.dir.wat(name)) << i;
        EXPECT_EQ(e.name, utf8ToWide(name));
        EXPECT_EQ(e.status, None);
        EXPECT_TRUE(e.renamedName.empty());
    }
    EXPECT_EQ(t.contents(), before);
    std::set<std::wstring> keys;
    for (const auto& e : t.win.list.entries) keys.insert(pathKey(e.path));
    EXPECT_EQ(std::set<std::wstring>(t.win.list.pathKeys.begin(), t.win.list.pathKeys.end()), keys);
}

TEST(UndoAtScale, EachPairGoesToTheFirstEntryHoldingItsPathAtThatMoment) {
    JournalFixture t;
    MainWindow& w = t.win;
    // Entry 0 still holds B although its file is gone; entry 1's file is at X.
    const std::wstring A = t.dir.wat("a.txt"), B = t.dir.wat("b.txt"), X = t.dir.wat("x.txt"),
                       W = t.dir.wat("w.txt"), Y = t.dir.wat("y.txt");
    t.dir.write("x.txt", "X");
    t.dir.write("y.txt", "Y");
    w.addFile(B);
    w.addFile(X);
    w.addFile(A);
    w.addFile(Y);
    w.list.setEntryPath(2, Y);  // entries 2 and 3 both hold Y; only one file is there
    // Moved back last rename first: X → B, then B → W, then Y → A, then a pair
    // whose path no entry holds.
    t.dir.write("z.txt", "Z");
    w.undoHistory.batches.push_back({{t.dir.wat("z.txt"), t.dir.wat("zz.txt")}, {Y, A}, {B, W}, {X, B}});
    w.undo();

    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text, L"已撤销 4 个文件的改名。");  // the unmatched pair counts too
    EXPECT_EQ(t.dir.snapshot(), (std::map<std::string, std::string>{{"w.txt", "X"}, {"a.txt", "Y"}, {"zz.txt", "Z"}}));
    // X → B went to entry 1; B → W then found entry 0, which held B first.
    EXPECT_EQ(w.list.entries[0].path, W);
    EXPECT_EQ(w.list.entries[0].name, L"w.txt");
    EXPECT_EQ(w.list.entries[1].path, B);
    EXPECT_EQ(w.list.entries[1].name, L"b.txt");
    // Y → A: the lower of the two entries holding Y.
    EXPECT_EQ(w.list.entries[2].path, A);
    EXPECT_EQ(w.list.entries[3].path, Y);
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
    if (takeOneName) dir.write("b.txt", "a newcomer");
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
    EXPECT_EQ(t.win.journalPath, runJournalPath(t.win.fs, home.wat("tolvane")));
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
              L"上次重命名意外中断，已恢复 1 个文件的原名。另有 1 个文件未能恢复，仍保留临时文件名。");
    EXPECT_EQ(t.dir.read("b.txt"), "a newcomer");
    EXPECT_EQ(t.dir.read(".~zv_tmp_1_b"), "b.txt");
}
#endif

}  // namespace
}  // namespace zv::test
