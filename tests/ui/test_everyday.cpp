// Everyday use: numbers in the order shown, reasons before and after a run,
// keys that never start or undo a run by accident, each field's own undo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

struct EverydayFixture : WindowFixture {
    TempDir dir;

    // Creates the files and lists them in the order given.
    void listFiles(const std::vector<std::string>& names) {
        std::vector<std::wstring> paths;
        for (const std::string& n : names) {
            dir.write(n, n);
            paths.push_back(dir.wat(n));
        }
        win.addPaths(paths);
    }
    // Each row's original name and new name, in the order the view shows them.
    std::vector<std::wstring> shown() const {
        std::vector<std::wstring> out;
        for (int32_t at : win.files().displayOrder())
            out.push_back(win.files().entries()[size_t(at)].name + L" → " + win.preview()[size_t(at)].newName);
        return out;
    }
    void leaveFields() {
        const RectF body = win.layout().listBodyRect;
        click(int(body.x) + 20, int(body.y) + 5);
    }
    int32_t tickToEnd() {
        int32_t ticks = 0;
        while (win.running() && ticks < 1000) {
            win.onTimer(RunTimer);
            ++ticks;
        }
        return ticks;
    }
};

// A folder comes in in the order people see, and the numbers follow the
// order the list shows: unsorted, the order of intake; sorted by the name
// or the result column, that order; sorted by the new names (which come
// from the numbers), the order of intake again.
TEST(Everyday, NumbersFollowTheOrderShown) {
    EverydayFixture t;
    for (int i = 1; i <= 12; ++i) t.dir.write("trip/IMG_" + std::to_string(i) + ".JPG", "x");
    t.win.addPaths({t.dir.wat("trip")});
    t.changeRules([](RuleSettings& r) {
        r.nameTemplate = L"旅行_#";
        r.padDigits = true;
        r.digits = 3;
    });
    ASSERT_EQ(t.win.files().size(), 12u);
    EXPECT_EQ(t.shown()[0], L"IMG_1.JPG → 旅行_001.JPG");
    EXPECT_EQ(t.shown()[1], L"IMG_2.JPG → 旅行_002.JPG");
    EXPECT_EQ(t.shown()[11], L"IMG_12.JPG → 旅行_012.JPG");

    EverydayFixture u;
    u.listFiles({"IMG_10.JPG", "IMG_2.JPG", "IMG_1.JPG"});  // handed over in this order
    u.changeRules([](RuleSettings& r) {
        r.nameTemplate = L"n#";
        r.padDigits = true;
        r.digits = 3;
    });
    EXPECT_EQ(u.shown(), (std::vector<std::wstring>{L"IMG_10.JPG → n001.JPG", L"IMG_2.JPG → n002.JPG",
                                                    L"IMG_1.JPG → n003.JPG"}));
    u.win.sortByColumn(0);
    EXPECT_EQ(u.shown(), (std::vector<std::wstring>{L"IMG_1.JPG → n001.JPG", L"IMG_2.JPG → n002.JPG",
                                                    L"IMG_10.JPG → n003.JPG"}));
    u.win.sortByColumn(0);  // descending
    EXPECT_EQ(u.shown(), (std::vector<std::wstring>{L"IMG_10.JPG → n001.JPG", L"IMG_2.JPG → n002.JPG",
                                                    L"IMG_1.JPG → n003.JPG"}));
    u.win.sortByColumn(1);  // by the new names: the numbers of intake order
    EXPECT_EQ(u.win.preview()[0].newName, L"n001.JPG");
    EXPECT_EQ(u.win.preview()[2].newName, L"n003.JPG");

    // The run renames as the preview showed.
    u.win.sortByColumn(0);
    u.leaveFields();
    u.win.onAccessKey(Key::B);
    ASSERT_TRUE(u.win.running());
    u.tickToEnd();
    EXPECT_EQ(u.dir.read("n001.JPG"), "IMG_1.JPG");
    EXPECT_EQ(u.dir.read("n003.JPG"), "IMG_10.JPG");
}

// The result column says why a row's new name cannot be had, in words.
TEST(Everyday, TheResultColumnGivesTheReasonBeforeTheRun) {
    EverydayFixture t;
    t.listFiles({"a.txt", "b.txt", "c.md"});
    t.dir.write("x.md", "taken");
    t.changeRules([](RuleSettings& r) { r.nameTemplate = L"x"; });
    bool marked = false;
    EXPECT_EQ(t.win.resultText(0, marked), L"");
    EXPECT_FALSE(marked);
    EXPECT_EQ(t.win.resultText(1, marked), L"与“a.txt”重名");
    EXPECT_TRUE(marked);
    EXPECT_EQ(t.win.resultText(2, marked), L"文件夹中已有同名文件");
    t.changeRules([](RuleSettings& r) {
        r.nameTemplate = L"*";
        r.suffix = L"|";
    });
    EXPECT_EQ(t.win.resultText(0, marked),
              L"含有不允许的字符“|”（Windows、FAT 磁盘和 SMB 共享上的文件名不能含有它）");
    t.changeRules([](RuleSettings& r) {
        r.suffix.clear();
        r.nameTemplate = L"a?";
    });
    EXPECT_EQ(t.win.resultText(2, marked), L"模板含有不允许的字符“?”");
    EXPECT_TRUE(marked);
}

// Starting with marked rows asks once, saying how many will be left and
// why; "no" leaves everything as it was.
TEST(Everyday, StartingWithMarkedRowsAsksFirst) {
    EverydayFixture t;
    t.listFiles({"a.txt", "b.txt", "c.txt"});
    t.changeRules([](RuleSettings& r) { r.suffix = L":"; });
    t.host.answer = false;
    t.win.onAccessKey(Key::B);
    ASSERT_EQ(t.host.questions.size(), 1u);
    EXPECT_EQ(t.host.questions[0].text,
              L"有 3 个文件不会被改名：\n  新名称无法使用：3 个\n\n列表的“结果”一栏写明了原因。仍要开始重命名其余文件吗？");
    EXPECT_FALSE(t.win.running());
    EXPECT_EQ(t.win.lastRun(), nullptr);
    EXPECT_TRUE(t.dir.exists("a.txt"));

    // With nothing marked, no question.
    t.changeRules([](RuleSettings& r) { r.suffix = L"_"; });
    t.host.answer = true;
    t.win.onAccessKey(Key::B);
    EXPECT_EQ(t.host.questions.size(), 2u);  // only the one about going on without a journal
    EXPECT_NE(t.host.questions[1].text.find(L"中断恢复记录"), std::wstring::npos);
    EXPECT_TRUE(t.win.running());
}

// Enter in a field commits it and starts nothing; Alt+B starts.
TEST(Everyday, EnterNeverStartsARun) {
    EverydayFixture t;
    t.listFiles({"a.txt"});
    t.win.switchPage(Page::Add);
    t.focus(WidgetId::PrefixEdit);
    t.type(L"p_");
    t.key(Key::Enter);
    EXPECT_FALSE(t.win.running());
    EXPECT_EQ(t.win.preview()[0].newName, L"p_a.txt");
    t.leaveFields();
    t.key(Key::Enter);
    EXPECT_FALSE(t.win.running());
    EXPECT_TRUE(t.dir.exists("a.txt"));
    t.win.onAccessKey(Key::B);
    EXPECT_TRUE(t.win.running());
}

// Ctrl+Z in a field takes back the field's typing, a run of typed
// characters or of erasures at a time; Ctrl+Y and Ctrl+Shift+Z bring it back.
// The last run stays where it is.
TEST(Everyday, CtrlZInAFieldUndoesTheTyping) {
    EverydayFixture t;
    t.listFiles({"a.txt"});
    t.changeRules([](RuleSettings& r) { r.prefix = L"r_"; });
    t.leaveFields();
    t.win.onAccessKey(Key::B);
    t.tickToEnd();
    ASSERT_EQ(t.win.history().size(), 1u);

    const auto text = [&] { return t.win.field(WidgetId::TemplateEdit).text; };
    t.focus(WidgetId::TemplateEdit);
    t.type(L"abc");
    t.key(Key::Left);  // the caret moves: the next typing is a step of its own
    t.type(L"X");
    t.key(Key::End);
    t.key(Key::Back);
    ASSERT_EQ(text(), L"abX");
    t.key(Key::Z, true);
    EXPECT_EQ(text(), L"abXc");
    t.key(Key::Z, true);
    EXPECT_EQ(text(), L"abc");
    t.key(Key::Z, true);
    EXPECT_EQ(text(), L"");
    t.key(Key::Z, true);  // nothing older: nothing changes, and the run stays done
    EXPECT_EQ(text(), L"");
    EXPECT_EQ(t.win.history().size(), 1u);
    EXPECT_TRUE(t.dir.exists("r_a.txt"));
    EXPECT_TRUE(t.host.boxes.size() == 1u);  // the run's result only
    t.key(Key::Y, true);
    EXPECT_EQ(text(), L"abc");
    t.key(Key::Z, true, true);
    EXPECT_EQ(text(), L"abXc");
    EXPECT_EQ(t.win.rules().nameTemplate, L"abXc");  // the rules follow
    // New typing drops what could be redone.
    t.type(L"!");
    t.key(Key::Y, true);
    EXPECT_EQ(text(), L"abXc!");
    // Each field has its own steps.
    t.win.switchPage(Page::Add);
    t.focus(WidgetId::PrefixEdit);
    t.key(Key::Z, true);
    EXPECT_EQ(t.win.field(WidgetId::PrefixEdit).text, L"r_");
    EXPECT_EQ(text(), L"abXc!");
}

// Away from the fields Ctrl+Z undoes the last run, asking first when it
// moves more than a handful of files.
TEST(Everyday, UndoingManyFilesAsksFirst) {
    EverydayFixture t;
    std::vector<std::string> names;
    for (int i = 0; i < int(UndoAsksAbove) + 1; ++i) names.push_back("f" + std::to_string(i) + ".txt");
    t.listFiles(names);
    t.changeRules([](RuleSettings& r) { r.prefix = L"u_"; });
    t.leaveFields();
    t.win.onAccessKey(Key::B);
    t.tickToEnd();
    ASSERT_TRUE(t.dir.exists("u_f0.txt"));
    const size_t asked = t.host.questions.size();
    t.host.answer = false;
    t.key(Key::Z, true);
    ASSERT_EQ(t.host.questions.size(), asked + 1);
    EXPECT_EQ(t.host.questions.back().text, L"撤销上一次重命名，将把 21 个文件改回原来的名称。要继续吗？");
    EXPECT_TRUE(t.dir.exists("u_f0.txt"));
    EXPECT_EQ(t.win.history().size(), 1u);
    t.host.answer = true;
    t.key(Key::Z, true);
    EXPECT_TRUE(t.dir.exists("f0.txt"));
    EXPECT_TRUE(t.win.history().empty());
}

#ifndef _WIN32  // POSIX links
// Links that lead nowhere are told once, in one box; a path handed over
// that is gone is no news.
TEST(Everyday, WhatIntakeLeftOutIsToldOnce) {
    EverydayFixture t;
    t.dir.write("drop/a.txt", "a");
    ASSERT_EQ(symlink("nowhere", t.dir.at("drop/link").c_str()), 0);
    t.win.addPaths({t.dir.wat("drop"), t.dir.wat("gone.txt")});
    EXPECT_EQ(t.win.files().size(), 1u);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.host.boxes[0].text, L"有 1 个链接指向不存在的位置（或文件已不在），未加入：\n  " + t.dir.wat("drop/link"));
    // A walk with nothing left out says nothing.
    t.dir.write("more/b.txt", "b");
    t.win.addPaths({t.dir.wat("more")});
    EXPECT_EQ(t.host.boxes.size(), 1u);
}
#endif

}  // namespace
}  // namespace zv::test
