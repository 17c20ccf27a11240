// The UI Automation providers of the real window, asked as a client's
// UI Automation core asks them: properties, navigation through the tree and
// the table, and the patterns acting on the core.
#include <gtest/gtest.h>

#include "platform/win32/win32.h"

#include <ole2.h>
#include <oleauto.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "ui/texts.h"
#include "platform/win32/uia_patterns.h"
#include "win32_fixture.h"


namespace zv {
namespace {

using uia::IInvoke;
using uia::IToggle;
using uia::IValue;

using test::LiveWindow;
using test::TempDir;

std::wstring text(IRawElementProviderSimple* p, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(p->GetPropertyValue(id, &v)) || v.vt != VT_BSTR) return {};
    std::wstring s(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    return s;
}

int number(IRawElementProviderSimple* p, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(p->GetPropertyValue(id, &v))) return -1;
    if (v.vt == VT_I4) return v.lVal;
    if (v.vt == VT_BOOL) return v.boolVal ? 1 : 0;
    return -1;
}

// Holds a fragment; walks the tree through Navigate as the core does.
struct Node {
    IRawElementProviderFragment* f = nullptr;
    explicit Node(IRawElementProviderFragment* p = nullptr) : f(p) {}
    Node(Node&& o) noexcept : f(o.f) { o.f = nullptr; }
    Node& operator=(Node&& o) noexcept {
        std::swap(f, o.f);
        return *this;
    }
    ~Node() {
        if (f) f->Release();
    }
    explicit operator bool() const { return f != nullptr; }
    Node go(NavigateDirection d) const {
        IRawElementProviderFragment* to = nullptr;
        f->Navigate(d, &to);
        return Node(to);
    }
    IRawElementProviderSimple* simple() const {
        IRawElementProviderSimple* s = nullptr;
        f->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void**>(&s));
        if (s) s->Release();  // the fragment keeps the object alive
        return s;
    }
    std::wstring name() const { return text(simple(), UIA_NamePropertyId); }
    int type() const { return number(simple(), UIA_ControlTypePropertyId); }
    template <class T>
    T* pattern(PATTERNID id) const {
        IUnknown* u = nullptr;
        simple()->GetPatternProvider(id, &u);
        return static_cast<T*>(u);
    }
};

Node rootOf(LiveWindow& w) {
    IRawElementProviderSimple* s = w.host.accessibleRoot();
    IRawElementProviderFragment* f = nullptr;
    if (s) {
        s->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void**>(&f));
        s->Release();
    }
    return Node(f);
}

// The first node of the subtree with this name, depth first.
Node find(const Node& from, const std::wstring& name, int depth = 0) {
    for (Node c = from.go(NavigateDirection_FirstChild); c; c = c.go(NavigateDirection_NextSibling)) {
        if (c.name() == name) return c;
        if (depth < 2 && c.type() != 50028) {  // not into the table's thousands of cells
            Node inner = find(c, name, depth + 1);
            if (inner) return inner;
        }
    }
    return Node();
}

TEST(WindowAccess, TheTreeThroughTheProviders) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    TempDir dir, stateFolder;
    // A state folder for the run's journal (without one the run asks first).
    w.core->setStateFolder(stateFolder.wpath());
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    w.core->addPaths({dir.wat("a.txt"), dir.wat("b.txt")});
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->files().size() == 2 && w.core->previewCurrent(); }));

    Node root = rootOf(w);
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), uitext::WindowTitle);
    Node tabs = root.go(NavigateDirection_FirstChild);
    std::vector<std::wstring> names;
    for (Node t = tabs.go(NavigateDirection_FirstChild); t; t = t.go(NavigateDirection_NextSibling)) names.push_back(t.name());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"整体", L"替换", L"添加", L"删除", L"关于"}));

    // The start button: a button with its access key, and Invoke starts the run.
    Node start = find(root, uitext::ButtonLabels[3]);
    ASSERT_TRUE(start);
    EXPECT_EQ(start.type(), 50000);
    EXPECT_EQ(text(start.simple(), UIA_AccessKeyPropertyId), L"Alt+B");
    EXPECT_EQ(number(start.simple(), UIA_IsEnabledPropertyId), 1);

    // A check box toggles the rule.
    Node pad = find(root, L"不足位补齐");
    ASSERT_TRUE(pad);
    IToggle* toggle = pad.pattern<IToggle>(UIA_TogglePatternId);
    ASSERT_NE(toggle, nullptr);
    const bool before = w.core->rules().padDigits;
    EXPECT_EQ(toggle->Toggle(), S_OK);
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->rules().padDigits != before; }));
    int state = -1;
    toggle->get_ToggleState(&state);
    EXPECT_EQ(state, before ? 0 : 1);
    toggle->Release();

    // The template's value, set as typing sets it, and the preview follows.
    Node edit = find(root, L"命名规则");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit.type(), 50004);
    IValue* value = edit.pattern<IValue>(UIA_ValuePatternId);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->SetValue(L"new_*"), S_OK);
    w.core->flushPreview();
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->previewCurrent(); }));
    BSTR got = nullptr;
    value->get_Value(&got);
    EXPECT_EQ(std::wstring(got, SysStringLen(got)), L"new_*");
    SysFreeString(got);
    value->Release();

    // The table: the headers, then the cells row by row.
    Node table = find(root, uitext::FileListName);
    ASSERT_TRUE(table);
    EXPECT_EQ(table.type(), 50028);
    std::vector<std::wstring> cells;
    for (Node c = table.go(NavigateDirection_FirstChild); c; c = c.go(NavigateDirection_NextSibling))
        cells.push_back(c.name());
    ASSERT_EQ(cells.size(), 4u + 2 * 4);
    EXPECT_EQ(cells[0], uitext::NumberColumnTitle);
    EXPECT_EQ(cells[5], L"a.txt");
    EXPECT_EQ(cells[6], L"new_a.txt");
    EXPECT_EQ(cells[9], L"b.txt");
    Node last = table.go(NavigateDirection_LastChild);
    EXPECT_EQ(last.go(NavigateDirection_Parent).name(), uitext::FileListName);

    // The focus the root reports is the window's.
    w.core->setFocus(WidgetId::StepNum);
    IRawElementProviderFragmentRoot* fr = nullptr;
    root.f->QueryInterface(__uuidof(IRawElementProviderFragmentRoot), reinterpret_cast<void**>(&fr));
    ASSERT_NE(fr, nullptr);
    IRawElementProviderFragment* focused = nullptr;
    fr->GetFocus(&focused);
    fr->Release();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(Node(focused).name(), L"增量");

    // Invoke on the start button runs the rename once the call is answered.
    IInvoke* invoke = start.pattern<IInvoke>(UIA_InvokePatternId);
    ASSERT_NE(invoke, nullptr);
    test::BoxAnswerer boxes;
    EXPECT_EQ(invoke->Invoke(), S_OK);
    invoke->Release();
    ASSERT_TRUE(LiveWindow::pumpUntil(
        [&] { return w.core->lastRun() && !w.core->running() && !w.core->planning() && !boxes.captions().empty(); }));
    EXPECT_EQ(boxes.captions().front(), uitext::CaptionResults);
    EXPECT_TRUE(dir.exists("new_a.txt"));
    EXPECT_TRUE(dir.exists("new_b.txt"));

    // UI Automation's own core answers WM_GETOBJECT where it has one.
    const LRESULT answer = SendMessageW(w.hwnd(), WM_GETOBJECT, 0, LPARAM(-25));
    std::printf("WM_GETOBJECT for UI Automation answered %lld%s\n", static_cast<long long>(answer),
                test::underWine() ? " (under Wine)" : "");
    if (!test::underWine()) {
        EXPECT_NE(answer, 0);
    }
}

}  // namespace
}  // namespace zv
