// A long seeded stream of arbitrary input against a window over real files:
// nothing may crash, the list and the fields must stay consistent, and no
// file may be lost or duplicated, whatever was clicked, typed or undone.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "fakes.h"
#include "list/file_list.h"
#include "list/list_invariants.h"
#include "window_invariants.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

std::multiset<std::string> contents(const TempDir& dir) {
    std::multiset<std::string> out;
    for (const auto& [name, content] : dir.snapshot()) out.insert(content);
    return out;
}

class RandomInput {
public:
    RandomInput(WindowFixture& t, TempDir& dir, uint32_t seed) : t(t), dir(dir), rng(seed) {
        for (const WidgetRow& s : WidgetTable) {
            if (s.page != AnyPage) pageWidgets.push_back(s.id);
            if (s.kind == WidgetKind::BarButton) barButtons.push_back(s.id);
        }
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }

    // A point over something that reacts, or anywhere at all (also outside).
    void point(int& x, int& y) {
        const MainWindow& w = t.win;
        const Layout& l = w.layout();
        if (chance(60)) {
            RectF r;
            switch (pick(7)) {
            case 0: r = l.widgetRect(tabOf(pick(PageCount))); break;
            case 1: r = l.widgetRect(pageWidgets[size_t(pick(int(pageWidgets.size())))]); break;
            case 2: r = l.widgetRect(barButtons[size_t(pick(int(barButtons.size())))]); break;
            case 3: r = l.listHeaderRect; break;
            case 4: r = l.listBodyRect; r.h = std::min(r.h, 32.0f * 20); break;
            case 5: r = w.view().caseListOpen ? w.view().comboDropRect : l.widgetRect(WidgetId::CaseCombo); break;
            default: r = pick(2) ? l.widgetRect(WidgetId::ThemeButton) : l.progressCard.cancel; break;
            }
            x = int(r.x) + pick(std::max(1, int(r.w)));
            y = int(r.y) + pick(std::max(1, int(r.h)));
        } else {
            x = pick(t.host.width + 200) - 100;
            y = pick(t.host.height + 200) - 100;
        }
    }

    wchar_t unit() {
        static const wchar_t safe[] = {L'0', L'1', L'5', L'9', L'-', L'a', L'Z', L'*', L'#',
                                       L'.', L'_', L' ', L'测', L'试', L'(', L'[', L'+'};
        // Units no file name may hold, halves of surrogate pairs, control characters.
        static const wchar_t risky[] = {L'/', L'\\', L':', L'?', 0xD83D, 0xDE00, 0xDC80, 8, 9, 13, 27, 1, 0x7F};
        if (chance(8)) return risky[pick(int(sizeof risky / sizeof risky[0]))];
        return safe[pick(int(sizeof safe / sizeof safe[0]))];
    }

    // Gives the template field a usable value, so that runs rename files.
    void setTemplate() {
        static const wchar_t* templates[] = {L"*_#", L"R#", L"*x", L"", L"#", L"*"};
        MainWindow& w = t.win;
        w.onKeyDown(Key::Digit1, true, false);
        const RectF r = w.layout().widgetRect(WidgetId::TemplateEdit);
        w.onMouseDown(int(r.x) + 20, int(r.y) + 5);
        w.onMouseUp(int(r.x) + 20, int(r.y) + 5);
        w.onKeyDown(Key::A, true, false);
        w.onKeyDown(Key::Back, false, false);
        for (const wchar_t* c = templates[pick(6)]; *c; ++c) w.onChar(*c);
    }

    std::wstring text() {
        std::wstring s;
        const int n = pick(6);
        for (int i = 0; i < n; ++i) s += unit();
        if (chance(10)) s += L"\r\n";
        return s;
    }

    Key key() {
        static const Key keys[] = {Key::Tab,    Key::Enter,  Key::Escape, Key::Left,   Key::Right, Key::Up,
                                   Key::Down,   Key::Home,   Key::End,    Key::Back,   Key::Delete, Key::F5,
                                   Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5, Key::Digit9,
                                   Key::A,      Key::C,      Key::X,      Key::V,      Key::Z,     Key::O,
                                   Key::T,      Key::B,      Key::Other};
        return keys[pick(int(sizeof keys / sizeof keys[0]))];
    }

    std::vector<std::wstring> paths() {
        std::vector<std::wstring> out;
        const auto files = dir.snapshot();
        for (const auto& [name, content] : files)
            if (chance(30)) out.push_back(dir.wat(name));
        if (chance(20)) out.push_back(dir.wpath());
        if (chance(20)) out.push_back(dir.wat("sub"));
        if (chance(10)) out.push_back(dir.wat("missing.txt"));
        if (chance(5)) out.push_back(L"");
        return out;
    }

    void step() {
        MainWindow& w = t.win;
        int x, y;
        switch (pick(16)) {
        case 0:
        case 1:
            point(x, y);
            w.onMouseDown(x, y);
            if (chance(50)) point(x, y);
            w.onMouseUp(x, y);
            break;
        case 2:
            point(x, y);
            w.onMouseDown(x, y);
            break;
        case 3:
            point(x, y);
            w.onMouseUp(x, y);
            break;
        case 4:
            point(x, y);
            w.onMouseMove(x, y);
            break;
        case 5: w.onMouseLeave(); break;
        case 6: w.onWheel(pick(961) - 480); break;
        case 7:
        case 8:
        case 9:
            if (chance(25)) w.onAccessKey(key());
            else w.onKeyDown(key(), chance(35), chance(30));
            break;
        case 10:
        case 11: w.onChar(unit()); break;
        case 12:
        case 13: w.onTimer(chance(90) ? RunTimer : CaretTimer); break;
        case 14:
            switch (pick(4)) {
            case 0: t.host.putClipboard(text()); break;
            case 1: t.host.clipboardHasText = false; break;
            case 2: t.host.dialogResult = paths(); break;
            default:
                t.resize(200 + pick(1400), 150 + pick(900));
                break;
            }
            break;
        default:
            if (chance(20)) setTemplate();
            else if (chance(30)) w.onDrop(paths());
            else w.onTimer(RunTimer);
            break;
        }
    }

private:
    WindowFixture& t;
    TempDir& dir;
    std::mt19937 rng;
    std::vector<WidgetId> pageWidgets;  // the rule pages' widgets
    std::vector<WidgetId> barButtons;
};

TEST(RandomInput, NothingBreaksAndNoFileIsLost) {
    for (uint32_t seed : {20261216u, 7u, 424242u}) {
        SCOPED_TRACE(seed);
        TempDir dir;
        for (int i = 0; i < 10; ++i) dir.write("file" + std::to_string(i) + ".txt", "body " + std::to_string(i));
        dir.write("Photo.JPG", "photo");
        dir.write("photo.jpg.bak", "backup");
        dir.write("sub/a.txt", "sub a");
        dir.write("sub/B.txt", "sub b");
        dir.write("sub/deep/c", "sub c");
        const auto before = contents(dir);

        WindowFixture t;
        t.win.addPaths({dir.wpath()});
        ASSERT_EQ(t.win.files().entries().size(), 15u);

        RandomInput input(t, dir, seed);
        for (int i = 0; i < 6000; ++i) {
            input.step();
            const std::string broken = windowProblems(t.win);
            ASSERT_EQ(broken, "") << "after event " << i;
        }
        // Let a run still under way finish, then count the files.
        for (int i = 0; i < 100 && t.win.running(); ++i) t.win.onTimer(RunTimer);
        EXPECT_FALSE(t.win.running());
        // What the result and undo boxes reported.
        int renamed = 0, undone = 0;
        for (auto& b : t.host.boxes) {
            auto p = b.text.find(L"成功：");
            if (p != std::wstring::npos) renamed += std::stoi(b.text.substr(p + 3));
            p = b.text.find(L"已撤销 ");
            if (p != std::wstring::npos) undone += std::stoi(b.text.substr(p + 4));
        }
        // The stream must have exercised runs and undo, not only idled.
        EXPECT_GT(renamed, 0);
        EXPECT_GT(undone, 0);
        EXPECT_EQ(contents(dir), before);
        for (const auto& [name, content] : dir.snapshot())
            EXPECT_EQ(name.find(".~zv_tmp_"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace zv::test
