// The painters' geometry and texts, recorded through a canvas with fixed
// advances (7 pixels a unit), without a display or fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "ui/fakes.h"
#include "ui/paint_message_box.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"

namespace zv {
namespace {

struct Op {
    std::string kind;  // "fill", "stroke", "line", "rect", "text", "clip", "unclip"
    BoxF box;
    Color color;
    float size = 0;  // radius, stroke or font size
    std::wstring text;
    bool bold = false;
};

class RecordingCanvas : public test::FixedCanvas {
public:
    std::vector<Op> ops;
    void fillRoundRect(const BoxF& b, Color c, float r) override { ops.push_back({"fill", b, c, r, L"", false}); }
    void strokeRoundRect(const BoxF& b, Color c, float, float w) override { ops.push_back({"stroke", b, c, w, L"", false}); }
    void drawLine(float x0, float y0, float x1, float y1, Color c, float w) override {
        ops.push_back({"line", {x0, y0, x1, y1}, c, w, L"", false});
    }
    void drawRect(const BoxF& b, Color c, float w) override { ops.push_back({"rect", b, c, w, L"", false}); }
    void pushClip(const BoxF& b) override { ops.push_back({"clip", b, {}, 0, L"", false}); }
    void popClip() override { ops.push_back({"unclip", {}, {}, 0, L"", false}); }
    void drawText(const std::wstring& t, const BoxF& b, Color c, float size, bool bold, TextAlign, ParaAlign) override {
        ops.push_back({"text", b, c, size, t, bold});
    }
    std::vector<Op> texts() const {
        std::vector<Op> out;
        for (const Op& o : ops)
            if (o.kind == "text") out.push_back(o);
        return out;
    }
    const Op* findText(const std::wstring& t) const {
        for (const Op& o : ops)
            if (o.kind == "text" && o.text == t) return &o;
        return nullptr;
    }
};

bool same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(RuleSummary, Cases) {
    struct Case {
        Page page;
        const wchar_t* templ;
        const wchar_t* start;
        const wchar_t* step;
        const wchar_t* digits;
        const wchar_t* find;
        const wchar_t* replace;
        bool regex, insert, range;
        const wchar_t* deleteText;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {Page::Whole, L"IMG_#", L"1", L"1", L"3", L"", L"", false, false, false, L"", L"模板 IMG_# · 从1递增1 · 3位"},
        {Page::Whole, L"*", L"", L"2", L"3", L"", L"", false, false, false, L"", L"模板 * · 从递增2 · 3位"},
        {Page::Whole, L"*", L"007", L"1", L"3", L"", L"", false, false, false, L"", L"模板 * · 从007递增1 · 3位"},
        {Page::Whole, L"", L"1", L"1", L"3", L"", L"", false, false, false, L"", L"未设置命名模板"},
        {Page::Replace, L"", L"1", L"1", L"3", L"a", L"", true, false, false, L"", L"a → （正则）"},
        {Page::Replace, L"", L"1", L"1", L"3", L"a", L"b", false, false, false, L"", L"a → b"},
        {Page::Replace, L"", L"1", L"1", L"3", L"", L"", true, false, false, L"", L"未设置替换规则"},
        {Page::Add, L"", L"1", L"1", L"3", L"", L"", false, true, false, L"", L"扩展添加已启用"},
        {Page::Add, L"", L"1", L"1", L"3", L"", L"", false, false, false, L"", L"前后缀追加"},
        {Page::Delete, L"", L"1", L"1", L"3", L"", L"", false, false, false, L"", L"未启用删除规则"},
        {Page::Delete, L"", L"1", L"1", L"3", L"", L"", false, false, false, L"x", L"字符串删除"},
        {Page::Delete, L"", L"1", L"1", L"3", L"", L"", false, false, true, L"", L"扩展删除"},
        {Page::Delete, L"", L"1", L"1", L"3", L"", L"", false, false, true, L"x", L"字符串删除 · 扩展删除"},
        {Page::About, L"*", L"1", L"1", L"3", L"a", L"b", true, true, true, L"x", L""},
    };
    for (const Case& k : cases) {
        test::WindowFixture t;
        // The switches first: loading rules shows them in every field.
        t.changeRules([&](RuleSettings& r) {
            r.useRegex = k.regex;
            r.insertEnabled = k.insert;
            r.rangeEnabled = k.range;
            r.deleteText = k.deleteText;
        });
        // The summary shows the fields' texts as they are, even where they
        // are no number yet.
        const std::pair<WidgetId, const wchar_t*> texts[] = {
            {WidgetId::TemplateEdit, k.templ}, {WidgetId::StartNum, k.start}, {WidgetId::StepNum, k.step},
            {WidgetId::DigitsNum, k.digits},   {WidgetId::FindEdit, k.find},  {WidgetId::ReplaceEdit, k.replace},
        };
        for (const auto& [id, text] : texts) t.win.setField(id, TextField{text, 0, -1});
        t.win.switchPage(k.page);
        EXPECT_EQ(ruleSummary(t.win), k.expected) << int(k.page);
    }
}

TEST(RuleSummary, DrawnWithTheGearOnlyWhenThePanelIsTallEnough) {
    test::WindowFixture t;
    t.changeRules([](RuleSettings& r) { r.nameTemplate = L"IMG_#"; });
    RecordingCanvas c;
    WindowPictures none;
    paintWindow(t.win, c, none);
    const Op* s = c.findText(L"⚙ 模板 IMG_# · 从1递增1 · 3位");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->box.left, 30);
    EXPECT_FLOAT_EQ(s->box.top, 44 + 584 - 34);
    EXPECT_FLOAT_EQ(s->size, 11.5f);
    // A rule panel below 478 high has no summary.
    t.resize(t.host.width, 96 + 477);
    RecordingCanvas d;
    paintWindow(t.win, d, none);
    EXPECT_EQ(d.findText(L"⚙ 模板 IMG_# · 从1递增1 · 3位"), nullptr);
}

// The program's own message box: as wide as its caption or its longest line
// needs, the icon of its kind, the OK button labelled in the program's
// language, the colours of the theme it is given.
TEST(MessageBox, FitsItsTextAndFollowsTheTheme) {
    struct Case {
        const wchar_t* text;
        const wchar_t* caption;
        MessageIcon icon;
        ThemeMode mode;
    };
    const std::wstring longCaption(60, L'x');
    const Case cases[] = {
        {L"文件列表为空，请先添加需要重命名的文件。", L"Tolvane", MessageIcon::Information, ThemeMode::Light},
        {L"重命名完成\n\n成功：3 项\n跳过：1 项\n无变化：0 项\n失败：2 项", L"Tolvane · 结果", MessageIcon::Information,
         ThemeMode::Dark},
        {L"无法生成重命名计划：x", longCaption.c_str(), MessageIcon::Warning, ThemeMode::Dark},
        {L"窗口创建失败。", L"Tolvane", MessageIcon::Error, ThemeMode::Light},
    };
    for (const Case& k : cases) {
        const Palette p = makePalette(k.mode);
        RecordingCanvas c;
        const MessageBoxLayout box = layoutMessageBox(c, k.text, k.caption, 1500);
        paintMessageBox(c, p, box, k.caption, k.icon, 0, -1, -1);
        const std::wstring text = k.text;
        const size_t lines = size_t(std::count(text.begin(), text.end(), L'\n')) + 1;
        ASSERT_EQ(box.lines.size(), lines);
        for (size_t i = 0; i < box.lines.size(); ++i) {
            const Op* line = c.findText(box.lines[i]);
            if (box.lines[i].empty()) continue;
            ASSERT_NE(line, nullptr);
            EXPECT_LE(line->box.left + test::FixedCanvas::Advance * float(box.lines[i].size()), float(box.width))
                << "line " << i << " is cut";
        }
        const Op* caption = c.findText(k.caption);
        ASSERT_NE(caption, nullptr);
        EXPECT_LE(caption->box.left + test::FixedCanvas::Advance * float(std::wcslen(k.caption)), caption->box.right);
        const Op* ok = c.findText(L"确定");
        ASSERT_NE(ok, nullptr);
        EXPECT_GE(ok->box.left, float(box.width) / 2);  // bottom right
        EXPECT_GT(ok->box.top, box.lineRects.back().y);
        ASSERT_FALSE(c.ops.empty());
        EXPECT_TRUE(same(c.ops.front().color, p.surface));  // the body in the theme's colour
        const Op* glyph = c.findText(k.icon == MessageIcon::Information ? L"i" : k.icon == MessageIcon::Warning ? L"!" : L"×");
        ASSERT_NE(glyph, nullptr);
        EXPECT_LT(glyph->box.right, box.lineRects.front().x);  // left of the text
    }
    const Palette p = makePalette(ThemeMode::Light);
    EXPECT_TRUE(same(messageIconColor(p, MessageIcon::Information), p.accent));
    EXPECT_TRUE(same(messageIconColor(p, MessageIcon::Error), p.danger));
    EXPECT_FALSE(same(messageIconColor(p, MessageIcon::Warning), p.accent));
}

// A question box: Yes and No in the program's language, side by side at the
// bottom right, the focused one drawn as the primary button.
TEST(MessageBox, AQuestionHasYesAndNo) {
    for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        const Palette p = makePalette(mode);
        RecordingCanvas c;
        const MessageBoxLayout box =
            layoutMessageBox(c, L"仍要开始改名吗？", L"Tolvane", 1500, yesNoButtons());
        ASSERT_EQ(box.buttons.size(), 2u);
        EXPECT_LT(box.buttons[0].x + box.buttons[0].w, box.buttons[1].x);  // Yes left of No, apart
        EXPECT_EQ(box.buttons[0].y, box.buttons[1].y);
        EXPECT_LE(box.buttons[1].x + box.buttons[1].w, float(box.width));
        EXPECT_EQ(box.buttonAt(box.buttons[1].x + 2, box.buttons[1].y + 2), 1);
        EXPECT_EQ(box.buttonAt(1, 1), -1);
        paintMessageBox(c, p, box, L"Tolvane", MessageIcon::Warning, 1, -1, -1);
        const Op* yes = c.findText(L"是");
        const Op* no = c.findText(L"否");
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(no, nullptr);
        EXPECT_LT(yes->box.right, no->box.left);
        EXPECT_FALSE(same(yes->color, no->color));  // one is the primary (focused) button
    }
}

// Through the whole window: the caret timer's ticks take the caret line away
// and bring it back, and the selection under it is painted in both phases.
TEST(EditBox, OnlyTheCaretBlinks) {
    test::WindowFixture t;
    t.win.setField(WidgetId::TemplateEdit, TextField{L"photo_*", 7, 2});
    ASSERT_EQ(t.win.view().page, Page::Whole);
    const RectF r = t.win.layout().widgetRect(WidgetId::TemplateEdit);
    const auto inBox = [&](const Op& o) {
        return o.box.left >= r.x && o.box.right <= r.x + r.w && o.box.top >= r.y && o.box.bottom <= r.y + r.h;
    };
    WindowPictures none;
    for (int tick = 0; tick < 4; ++tick) {
        RecordingCanvas c;
        paintWindow(t.win, c, none);
        int selections = 0, carets = 0;
        for (const Op& o : c.ops) {
            if (!inBox(o)) continue;
            if (o.kind == "fill" && o.color.a < 0.5f) ++selections;
            if (o.kind == "line") ++carets;
        }
        EXPECT_EQ(selections, 1) << "tick " << tick;
        EXPECT_EQ(carets, tick % 2 == 0 ? 1 : 0) << "tick " << tick;
        const int before = t.host.invalidations;
        t.win.onTimer(CaretTimer);
        EXPECT_GT(t.host.invalidations, before);
    }
}

TEST(EditBox, SelectionAndCaretFollowTheMeasuredText) {
    const Palette p = makePalette(ThemeMode::Light);
    const RectF r{20, 164, 300, 32};
    struct Case {
        int32_t caret, anchor;
        bool disabled, focused;
        float selLeft, selRight;  // -1: no selection drawn
        float caretX;             // -1: no caret
        bool caretShown = true;   // the blink's phase
    };
    const Case cases[] = {
        {3, 3, false, true, -1, -1, 20 + 10 + 21 + 1},
        {0, 5, false, true, 30, 30 + 35, 31},       // whole text selected
        {4, 2, false, true, 30 + 14, 30 + 28, 30 + 28 + 1},
        {2, 9, false, true, -1, -1, 30 + 14 + 1},   // anchor past the end: no selection
        {7, -1, false, true, -1, -1, 31},           // caret past the end: drawn at the start
        {2, 0, true, true, -1, -1, -1},             // disabled: no selection, no caret
        {2, 0, false, false, -1, -1, -1},           // not focused
        {-1, 0, false, true, -1, -1, -1},           // no caret position
        {4, 2, false, true, 30 + 14, 30 + 28, -1, false},  // blink off: the selection stays
        {3, -1, false, true, -1, -1, -1, false},    // blink off, no selection
    };
    for (const Case& k : cases) {
        RecordingCanvas c;
        drawEditBox(c, p, r, L"hello", k.focused, k.caret, k.anchor, k.disabled, k.caretShown);
        const Op* sel = nullptr;
        const Op* caret = nullptr;
        int halos = 0;
        for (const Op& o : c.ops) {
            if (o.kind == "fill" && o.color.a < 0.5f) sel = &o;
            if (o.kind == "line") caret = &o;
            if (o.kind == "stroke" && o.color.a < 0.5f) ++halos;
        }
        if (k.selLeft < 0) {
            EXPECT_EQ(sel, nullptr) << k.caret << "," << k.anchor;
        } else {
            ASSERT_NE(sel, nullptr) << k.caret << "," << k.anchor;
            EXPECT_FLOAT_EQ(sel->box.left, k.selLeft);
            EXPECT_FLOAT_EQ(sel->box.right, k.selRight);
            EXPECT_FLOAT_EQ(sel->box.top, 169);
            EXPECT_FLOAT_EQ(sel->box.bottom, 191);
        }
        if (k.caretX < 0) {
            EXPECT_EQ(caret, nullptr) << k.caret;
        } else {
            ASSERT_NE(caret, nullptr) << k.caret;
            EXPECT_FLOAT_EQ(caret->box.left, k.caretX) << k.caret;
            EXPECT_FLOAT_EQ(caret->box.top, 171);
            EXPECT_FLOAT_EQ(caret->box.bottom, 189);
        }
        EXPECT_EQ(halos, k.focused && !k.disabled ? 1 : 0);
        // The text always goes after the selection, so it stays readable.
        const Op* text = c.findText(L"hello");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(same(text->color, k.disabled ? p.textMuted : p.text));
        EXPECT_FLOAT_EQ(text->box.left, 30);
        EXPECT_FLOAT_EQ(text->box.right, 310);
    }
}

TEST(Combo, ShortDropDownCutsItsLastItem) {
    const Palette p = makePalette(ThemeMode::Light);
    RecordingCanvas c;
    const RectF drop{104, 450, 160, 30};
    drawCombo(c, p, {104, 416, 160, 30}, L"不改变", true, {L"a", L"b", L"c"}, 0, 1, &drop);
    std::vector<Op> t = c.texts();
    ASSERT_EQ(t.size(), 3u);  // current text, item 0, item 1 (cut)
    EXPECT_EQ(t[1].text, L"a");
    EXPECT_EQ(t[2].text, L"b");
    EXPECT_TRUE(same(t[1].color, p.accent));
    // Item 1 starts at 475 and keeps 5 pixels; its hover fill stops at the bottom edge.
    const Op* hover = nullptr;
    for (const Op& o : c.ops)
        if (o.kind == "fill" && same(o.color, p.hoverFill)) hover = &o;
    ASSERT_NE(hover, nullptr);
    EXPECT_FLOAT_EQ(hover->box.top, 475);
    EXPECT_FLOAT_EQ(hover->box.bottom, 480);
    // The cut item is clipped to what is left.
    bool clipped = false;
    for (const Op& o : c.ops)
        if (o.kind == "clip" && o.box.top == 475 && o.box.bottom == 480) clipped = true;
    EXPECT_TRUE(clipped);
    // Closed: no items at all.
    RecordingCanvas closed;
    drawCombo(closed, p, {104, 416, 160, 30}, L"不改变", false, {L"a", L"b"}, 0, 1, &drop);
    EXPECT_EQ(closed.texts().size(), 1u);
}

TEST(FileListPainting, OnlyVisibleRowsAreDrawnAndNumbersCountDownTheView) {
    test::WindowFixture t;
    test::TempDir dir;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "f" + std::to_string(i);
        dir.write(name, name);
        paths.push_back(dir.wat(name));
    }
    t.win.addPaths(paths);
    // New names that do not start with "f": only the original names count below.
    t.changeRules([](RuleSettings& r) { r.prefix = L"P_"; });
    t.win.sortByColumn(0);
    t.win.sortByColumn(0);  // descending: row i shows f(999 - i)
    // 166 notches of 96 pixels and 84 more: row 500 is the first in view, 20 pixels of it hidden.
    t.win.onWheel(-WheelNotch * 166);
    t.win.onWheel(-105);
    ASSERT_EQ(t.win.view().scrollY, 32 * 500 + 20);
    RecordingCanvas c;
    paintFileList(t.win, c);
    int names = 0;
    std::vector<std::wstring> numbers;
    for (const Op& o : c.texts()) {
        if (o.text[0] == L'f') ++names;
        else if (o.size == 12 && o.text != L"序号") numbers.push_back(o.text);
    }
    EXPECT_LE(names, 552 / 32 + 2);
    EXPECT_GE(names, 552 / 32);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), L"501");  // row 500, counted from 1
    EXPECT_NE(c.findText(L"f499"), nullptr);  // entries follow the view's order
    // Rows are clipped to the body.
    EXPECT_EQ(c.ops.front().kind, "fill");
    bool clip = false;
    for (const Op& o : c.ops)
        if (o.kind == "clip") clip = o.box.top == 76 && o.box.bottom == 628;
    EXPECT_TRUE(clip);
}

TEST(FileListPainting, HeaderTitlesAndArrows) {
    struct Case {
        int32_t column;
        bool ascending;
        const wchar_t* titles[3];
    };
    const Case cases[] = {
        {-1, true, {L"原文件名", L"预览", L"结果"}},
        {0, true, {L"原文件名 ↑", L"预览", L"结果"}},
        {1, false, {L"原文件名", L"预览 ↓", L"结果"}},
        {2, false, {L"原文件名", L"预览", L"结果 ↓"}},
    };
    for (const Case& k : cases) {
        test::WindowFixture t;
        // A first click on a header sorts up, a second down.
        if (k.column >= 0) t.win.sortByColumn(k.column);
        if (!k.ascending) t.win.sortByColumn(k.column);
        ASSERT_EQ(t.win.files().sortColumn(), k.column);
        ASSERT_EQ(t.win.files().sortAscending(), k.ascending);
        RecordingCanvas c;
        paintFileList(t.win, c);
        for (int i = 0; i < 3; ++i) {
            const Op* o = c.findText(k.titles[i]);
            ASSERT_NE(o, nullptr) << k.column << " " << i;
            EXPECT_EQ(o->bold, i == k.column);
            EXPECT_TRUE(same(o->color, i == k.column ? t.win.palette().accent : t.win.palette().textMuted));
        }
    }
}

TEST(ButtonBarPainting, LabelsInOrder) {
    test::WindowFixture t;
    RecordingCanvas c;
    paintButtonBar(t.win, c);
    std::vector<std::wstring> labels;
    for (const Op& o : c.texts()) labels.push_back(o.text);
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"添加(A)", L"移除(R)", L"全部移除", L"开始重命名(B)", L"取消(C)"}));
}

TEST(ButtonBarPainting, CountsOfTheListBetweenTheButtons) {
    test::WindowFixture t;
    {
        RecordingCanvas c;
        paintButtonBar(t.win, c);
        EXPECT_EQ(c.texts().size(), 5u);  // an empty list has no figures
    }
    test::TempDir dir;
    std::vector<std::wstring> paths;
    for (const char* name : {"a.txt", "b.txt", "z.txt"}) {
        dir.write(name, "");
        paths.push_back(dir.wat(name));
    }
    t.win.addPaths(paths);
    t.changeRules([](RuleSettings& r) { r.prefix = L"x"; });
    {
        RecordingCanvas c;
        paintButtonBar(t.win, c);
        const Op* o = c.findText(L"共 3 个文件 · 3 个将改名");
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(same(o->color, t.win.palette().textMuted));
        // Between the last button on the left and the first on the right.
        EXPECT_GE(o->box.left, t.rect(WidgetId::ClearButton).x + t.rect(WidgetId::ClearButton).w);
        EXPECT_LE(o->box.right, t.rect(WidgetId::StartButton).x);
        EXPECT_EQ(c.texts().size(), 6u);
    }
    // a and b both become c.txt: the second is marked, in the danger colour.
    t.changeRules([](RuleSettings& r) {
        r.prefix.clear();
        r.findText = L"[ab]";
        r.replaceText = L"c";
        r.useRegex = true;
    });
    RecordingCanvas c;
    paintButtonBar(t.win, c);
    EXPECT_NE(c.findText(L"共 3 个文件 · 1 个将改名"), nullptr);
    const Op* marked = c.findText(L"1 个已标记：冲突 1");
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(same(marked->color, t.win.palette().danger));
}

TEST(FocusRingPainting, AfterTheKeyboardMovedTheFocusOnly) {
    test::WindowFixture t;
    const Color accent = t.win.palette().accent;
    auto ringAround = [&](const RecordingCanvas& c, const RectF& r) {
        for (const Op& o : c.ops)
            if (o.kind == "stroke" && same(o.color, accent) && o.box.left < r.x && o.box.top < r.y &&
                o.box.right > r.x + r.w && o.box.bottom > r.y + r.h)
                return true;
        return false;
    };
    // Shift+Tab from nothing: the theme button, last of the round.
    t.key(Key::Tab, false, true);
    ASSERT_EQ(t.win.view().focus, WidgetId::ThemeButton);
    {
        RecordingCanvas c;
        paintFocusRing(t.win, c);
        EXPECT_TRUE(ringAround(c, t.rect(WidgetId::ThemeButton)));
    }
    // A check box rings its mark and label, not the whole row it may take.
    t.win.setFocus(WidgetId::DigitsNum);
    t.key(Key::Tab);
    ASSERT_EQ(t.win.view().focus, WidgetId::PadCheck);
    {
        RecordingCanvas c;
        paintRulePage(t.win, c);
        const RectF pad = t.rect(WidgetId::PadCheck);
        const RectF mark{pad.x, pad.y + 5, 24 + 5 * test::FixedCanvas::Advance, 16};  // "不足位补齐"
        EXPECT_TRUE(ringAround(c, mark));
        EXPECT_FALSE(ringAround(c, pad));
    }
    // The mouse hides the ring; the focus stays where the press put it.
    t.click(WidgetId::ExtensionCheck);
    EXPECT_EQ(t.win.view().focus, WidgetId::ExtensionCheck);
    RecordingCanvas c;
    paintFocusRing(t.win, c);
    paintRulePage(t.win, c);
    for (const Op& o : c.ops) EXPECT_FALSE(o.kind == "stroke" && same(o.color, accent) && o.size == 2);
}

TEST(ListTipPainting, TheWholeNameInsideTheWindow) {
    test::WindowFixture t;
    test::TempDir dir;
    const std::string name = "s-a-name-too-long-for-its-column-to-hold.txt";
    dir.write(name, "");
    t.win.addPaths({dir.wat(name)});
    const RectF body = t.win.layout().listBodyRect;
    const RectF first = t.rect(WidgetId::HeaderOriginal);
    // Rested on near the right edge of the window, the tip stays inside it.
    t.win.onMouseMove(int(first.x + first.w - 20), int(body.y + 16));
    t.win.onTimer(TooltipTimer);
    ASSERT_TRUE(t.win.view().tip.shown);
    RecordingCanvas c;
    paintListTip(t.win, c);
    const Op* o = c.findText(std::wstring(name.begin(), name.end()));
    ASSERT_NE(o, nullptr);
    EXPECT_GT(o->box.top, body.y + 16);
    EXPECT_LE(o->box.right, float(t.win.view().width));
}

TEST(ProgressCardPainting, CountTextAndFillWidth) {
    test::WindowFixture t;
    test::TempDir dir;
    t.startRun(dir, 13);
    ASSERT_TRUE(t.win.running());
    // Nothing done yet: no fill.
    RecordingCanvas d;
    paintProgressCard(t.win, d);
    EXPECT_NE(d.findText(L"已完成 0 / 13 项"), nullptr);
    for (const Op& o : d.ops) EXPECT_FALSE(o.kind == "fill" && same(o.color, t.win.palette().accent));
    // One tick runs ten items.
    t.win.runTick();
    ASSERT_TRUE(t.win.running());
    RecordingCanvas c;
    paintProgressCard(t.win, c);
    EXPECT_NE(c.findText(L"已完成 10 / 13 项"), nullptr);
    const Op* fill = nullptr;
    for (const Op& o : c.ops)
        if (o.kind == "fill" && same(o.color, t.win.palette().accent)) fill = &o;
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->box.right - fill->box.left, 356.0f * 10 / 13, 0.01f);
}

TEST(HeaderPainting, ThemeLabelShowsTheOtherTheme) {
    test::WindowFixture t;
    WindowPictures none;
    RecordingCanvas c;
    paintHeader(t.win, c, none);
    EXPECT_NE(c.findText(painttext::ThemeToDark), nullptr);
    EXPECT_NE(c.findText(L"ZV"), nullptr);  // no icon: the placeholder
    EXPECT_EQ(std::wstring(painttext::ThemeToDark).size(), 5u);  // the moon is a UTF-16 pair
    t.win.toggleTheme();
    RecordingCanvas d;
    paintHeader(t.win, d, none);
    EXPECT_NE(d.findText(L"☀ 浅色"), nullptr);
}

}  // namespace
}  // namespace zv
