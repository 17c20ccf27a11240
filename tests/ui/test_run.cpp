#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/log.h"
#include "fakes.h"
#include "list/file_list.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

struct RunFixture : WindowFixture {
    TempDir dir;

    std::vector<std::wstring> makeFiles(int n, const std::string& stem = "f") {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d.txt", stem.c_str(), i);
            dir.write(name, "content " + std::to_string(i));
            paths.push_back(dir.wat(name));
        }
        return paths;
    }
    void setField(WidgetId id, const std::wstring& text) {
        win.switchPage(Page(pageOf(id)));
        focus(id);
        key(Key::A, true);
        key(Key::Back);
        type(text);
    }
    // Ctrl+Z away from the fields (a click on the list takes the keys from
    // them): the last run back.
    void undoKey() {
        const RectF body = win.layout().listBodyRect;
        click(int(body.x) + 20, int(body.y) + 5);
        ASSERT_EQ(win.view().focus, WidgetId::FileList);
        key(Key::Z, true);
    }
    // Ticks until the run ends; returns how many items each tick executed.
    std::vector<int> tickToEnd() {
        std::vector<int> steps;
        while (win.running() && steps.size() < 1000) {
            const int before = win.lastRun()->done();
            win.onTimer(RunTimer);
            steps.push_back(win.lastRun()->done() - before);
        }
        return steps;
    }
    // The key set holds exactly the keys of the entries' current paths.
    void expectKeysInStep() const {
        std::set<std::wstring> want;
        for (const auto& e : win.files().entries()) want.insert(pathKey(e.path));
        EXPECT_EQ(want.size(), win.files().entries().size());
        EXPECT_EQ(std::set<std::wstring>(win.files().keys().begin(), win.files().keys().end()), want);
    }
};

std::wstring resultText(int ok, int skip, int unchanged, int fail) {
    return L"重命名完成\n\n成功：" + std::to_wstring(ok) + L" 项\n跳过：" + std::to_wstring(skip) + L" 项\n无变化：" +
           std::to_wstring(unchanged) + L" 项\n失败：" + std::to_wstring(fail) + L" 项";
}

// The headline of a run that was cancelled says so.
std::wstring cancelledText(int ok, int skip, int unchanged, int fail) {
    return L"重命名已取消" + resultText(ok, skip, unchanged, fail).substr(5);
}

TEST(Run, WholeRunThenUndo) {
    RunFixture t;
    MainWindow& w = t.win;
    w.addPaths(t.makeFiles(25));
    t.setField(WidgetId::TemplateEdit, L"N_#");
    EXPECT_EQ(w.preview()[24].newName, L"N_25.txt");
    ASSERT_TRUE(t.pickRow(0));  // the keys leave the field

    t.click(WidgetId::StartButton);
    ASSERT_TRUE(w.running());
    EXPECT_EQ(w.lastRun()->plan().size(), 25u);
    EXPECT_EQ(t.host.timers.count(RunTimer), 1u);
    EXPECT_EQ(t.host.timers[RunTimer], 15);
    EXPECT_TRUE(t.host.boxes.empty());

    // During the run the bar's buttons and the tabs are dead.
    t.click(WidgetId::TabAbout);
    EXPECT_EQ(w.view().page, Page::Whole);
    t.click(WidgetId::StartButton);
    t.key(Key::Z, true);  // not the run under way
    EXPECT_TRUE(t.host.boxes.empty());

    EXPECT_EQ(t.tickToEnd(), (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(w.lastRun()->done(), 25);
    EXPECT_FALSE(w.running());
    EXPECT_EQ(t.host.timers.count(RunTimer), 0u);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text, resultText(25, 0, 0, 0));
    EXPECT_EQ(t.host.boxes[0].caption, L"Tolvane · 结果");
    EXPECT_EQ(t.host.boxes[0].icon, MessageIcon::Information);

    EXPECT_TRUE(t.dir.exists("N_1.txt"));
    EXPECT_TRUE(t.dir.exists("N_25.txt"));
    EXPECT_FALSE(t.dir.exists("f00.txt"));
    EXPECT_EQ(t.dir.read("N_1.txt"), "content 0");
    // Read anew each time: the list may reallocate its entries as it changes.
    auto first = [&]() -> const FileEntry& { return w.files().entries()[0]; };
    EXPECT_EQ(first().path, t.dir.wat("N_1.txt"));
    EXPECT_EQ(first().name, L"f00.txt");
    EXPECT_EQ(first().renamedName, L"N_1.txt");
    t.expectKeysInStep();
    // The renamed file cannot enter twice; its old name is free again.
    w.addPaths({t.dir.wat("N_1.txt")});
    EXPECT_EQ(w.files().entries().size(), 25u);
    EXPECT_EQ(w.history().size(), 1u);

    t.undoKey();
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[1].text, L"已撤销 25 个文件的改名。");
    EXPECT_EQ(t.host.boxes[1].caption, L"Tolvane · 撤销");
    EXPECT_EQ(t.host.boxes[1].icon, MessageIcon::Information);
    EXPECT_TRUE(t.dir.exists("f00.txt"));
    EXPECT_FALSE(t.dir.exists("N_1.txt"));
    EXPECT_EQ(first().path, t.dir.wat("f00.txt"));
    EXPECT_EQ(first().name, L"f00.txt");
    EXPECT_EQ(first().renamedName, L"");
    EXPECT_FALSE(first().renamed);
    EXPECT_FALSE(w.preview()[0].conflicted());
    t.expectKeysInStep();
    w.addPaths({t.dir.wat("f00.txt")});
    EXPECT_EQ(w.files().entries().size(), 25u);

    // Nothing left to undo: no box.
    t.undoKey();
    EXPECT_EQ(t.host.boxes.size(), 2u);
}

TEST(Run, ACancelledRunKeepsTheWayBackForWhatItRenamed) {
    RunFixture t;
    MainWindow& w = t.win;
    w.addPaths(t.makeFiles(25));
    t.setField(WidgetId::PrefixEdit, L"A_");
    w.startRename();
    t.tickToEnd();
    ASSERT_EQ(w.history().size(), 1u);
    ASSERT_EQ(t.host.boxes.size(), 1u);

    t.setField(WidgetId::PrefixEdit, L"B_");
    EXPECT_EQ(w.preview()[0].newName, L"B_f00.txt");
    w.startRename();
    ASSERT_TRUE(w.running());
    w.onTimer(RunTimer);
    EXPECT_EQ(w.lastRun()->done(), 10);
    // The card's cancel button follows a resize.
    t.resize(1000, t.host.height);
    EXPECT_FLOAT_EQ(w.layout().progressCard.cancel.x, 450);
    t.click(500, 390);
    EXPECT_TRUE(w.lastRun()->cancelled());
    EXPECT_TRUE(w.running());
    w.onTimer(RunTimer);
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.lastRun()->done(), 10);
    EXPECT_EQ(w.lastRun()->remaining(), 15);
    EXPECT_EQ(t.host.timers.count(RunTimer), 0u);
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[1].text, cancelledText(10, 0, 0, 0) + L"\n\n已取消，另有 15 项未执行。");
    EXPECT_EQ(w.history().size(), 2u);
    EXPECT_TRUE(t.dir.exists("B_f09.txt"));
    EXPECT_TRUE(t.dir.exists("A_f10.txt"));
    t.expectKeysInStep();

    // Ctrl+Z undoes the cancelled run's 10 renames, then the first run's 25.
    t.undoKey();
    ASSERT_EQ(t.host.boxes.size(), 3u);
    EXPECT_EQ(t.host.boxes[2].text, L"已撤销 10 个文件的改名。");
    EXPECT_TRUE(t.dir.exists("A_f00.txt"));
    EXPECT_EQ(w.files().entries()[0].path, t.dir.wat("A_f00.txt"));
    t.undoKey();
    ASSERT_EQ(t.host.boxes.size(), 4u);
    EXPECT_EQ(t.host.boxes[3].text, L"已撤销 25 个文件的改名。");
    EXPECT_EQ(w.files().entries()[0].path, t.dir.wat("f00.txt"));
    EXPECT_EQ(w.files().entries()[10].path, t.dir.wat("f10.txt"));
    t.expectKeysInStep();
    EXPECT_TRUE(w.history().empty());
    std::multiset<std::string> before;
    for (int i = 0; i < 25; ++i) before.insert("content " + std::to_string(i));
    std::map<std::string, std::string> want;
    for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.txt", i);
        want[name] = "content " + std::to_string(i);
    }
    EXPECT_EQ(t.dir.snapshot(), want);
}

TEST(Run, CountsOfEveryKind) {
    RunFixture t;
    MainWindow& w = t.win;
    t.dir.write("p1.txt", "1");
    t.dir.write("p2.txt", "2");
    t.dir.write("p3.txt", "3");
    t.dir.write("p4.txt", "4");
    t.dir.write("q4.txt", "taken");
    t.dir.write("x.txt", "x");
    w.addPaths({t.dir.wat("x.txt"), t.dir.wat("p1.txt"), t.dir.wat("p2.txt"), t.dir.wat("p3.txt"),
                t.dir.wat("p4.txt")});
    t.setField(WidgetId::FindEdit, L"p");
    t.setField(WidgetId::ReplaceEdit, L"q");
    std::remove(t.dir.at("p3.txt").c_str());  // gone before the run: its first move fails
    w.startRename();
    // q4.txt is taken: the start asks once, saying so (then, with no state
    // folder here, whether to go on without a journal).
    ASSERT_EQ(t.host.questions.size(), 2u);
    EXPECT_EQ(t.host.questions[0].text,
              L"有 1 个文件不会被改名：\n  命名冲突（将跳过）：1 个\n\n列表的“结果”一栏写明了原因。仍要开始重命名其余文件吗？");
    t.tickToEnd();
    ASSERT_EQ(t.host.boxes.size(), 1u);
    // 成功, 跳过, 无变化, 失败 in that order, then the files not renamed with their reasons.
    const std::wstring gone = L"第一步失败：源文件不存在（" + t.dir.wat("p3.txt") + L" → " + w.lastRun()->plan()[3].tempPath + L"）";
    EXPECT_EQ(t.host.boxes[0].text,
              resultText(2, 1, 1, 1) + L"\n\n未改名的文件：\n  p3.txt：" + gone + L"\n  p4.txt：命名冲突，已跳过");
    // The result column says the same of each row.
    bool marked = false;
    EXPECT_EQ(w.resultText(3, marked), gone);
    EXPECT_TRUE(marked);
    EXPECT_EQ(w.resultText(4, marked), L"命名冲突，已跳过");
    EXPECT_EQ(w.resultText(1, marked), L"q1.txt");
    EXPECT_FALSE(marked);
    EXPECT_EQ(t.dir.read("q4.txt"), "taken");
    EXPECT_EQ(t.dir.read("p4.txt"), "4");
    EXPECT_EQ(t.dir.read("q1.txt"), "1");
    t.expectKeysInStep();
}

TEST(Run, ListCommandsDuringARun) {
    RunFixture t;
    MainWindow& w = t.win;
    w.addPaths(t.makeFiles(12));
    t.setField(WidgetId::SuffixEdit, L"_s");
    ASSERT_TRUE(t.pickRow(0));
    w.onAccessKey(Key::B);
    ASSERT_TRUE(w.running());
    ASSERT_EQ(w.view().selectedRow, 0);
    w.removeSelected();
    t.key(Key::Delete);
    w.clearList();
    t.key(Key::A, true, true);
    EXPECT_EQ(w.files().entries().size(), 12u);
    // Intake still appends; the plan is not disturbed.
    t.dir.write("late.txt", "late");
    w.onDrop({t.dir.wat("late.txt")});
    EXPECT_EQ(w.files().entries().size(), 13u);
    t.tickToEnd();
    EXPECT_EQ(w.lastRun()->done(), 12);
    EXPECT_TRUE(t.dir.exists("late.txt"));
    EXPECT_TRUE(t.dir.exists("f11_s.txt"));
    EXPECT_EQ(w.preview()[12].newName, L"late_s.txt");
    t.expectKeysInStep();
}

TEST(Run, StartWithAnEmptyList) {
    RunFixture t;
    t.win.onAccessKey(Key::B);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text, L"文件列表为空，请先添加需要重命名的文件。");
    EXPECT_EQ(t.host.boxes[0].caption, L"Tolvane");
    EXPECT_FALSE(t.win.running());
    EXPECT_TRUE(t.host.timers.count(RunTimer) == 0);
}

TEST(Run, StrayTimerTicksDoNothing) {
    RunFixture t;
    t.win.addPaths(t.makeFiles(2));
    t.win.onTimer(RunTimer);
    t.win.onTimer(CaretTimer);
    EXPECT_TRUE(t.host.boxes.empty());
    EXPECT_TRUE(t.dir.exists("f00.txt"));
}

TEST(Run, RemovingTheSelectedRowFollowsTheView) {
    RunFixture t;
    MainWindow& w = t.win;
    w.addPaths(t.makeFiles(3));
    w.sortByColumn(0);
    w.sortByColumn(0);  // descending
    ASSERT_TRUE(t.pickRow(0));
    t.click(WidgetId::RemoveButton);
    ASSERT_EQ(w.files().entries().size(), 2u);
    EXPECT_EQ(w.files().entries()[0].name, L"f00.txt");
    EXPECT_EQ(w.files().entries()[1].name, L"f01.txt");
    EXPECT_EQ(w.files().entries()[1].index, 1);
    EXPECT_EQ(w.view().selectedRow, -1);
    t.expectKeysInStep();
    t.click(WidgetId::ClearButton);
    EXPECT_TRUE(w.files().entries().empty());
    EXPECT_TRUE(w.files().displayOrder().empty());
    // The room of the cleared list goes back too.
    EXPECT_EQ(w.files().entries().capacity(), 0u);
    EXPECT_EQ(w.files().displayOrder().capacity(), 0u);
    EXPECT_EQ(t.host.memoryReleases, 1);
}

}  // namespace
}  // namespace zv::test
