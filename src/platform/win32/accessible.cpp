// UI Automation providers over the core's accessibility model.
//
//   declarations   the ids this SDK's headers lack (the patterns: uia_patterns.h)
//   the core dll   uiautomationcore.dll, loaded when first needed
//   shared state   the model and the tree as last read, one per window
//   providers      one object per node: Simple, Fragment (Root for the
//                  window), and the patterns its role has
//   the window     WM_GETOBJECT and the events of what changed
#include "platform/win32/accessible.h"
#include "platform/win32/uia_patterns.h"

#include <ole2.h>
#include <oleauto.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <string>
#include <vector>

#include "ui/accessibility.h"

namespace zv {

// ---- declarations ---------------------------------------------------------------------

// The pattern interfaces are in uia_patterns.h.
namespace uia {

// Control types and events.
constexpr int Button = 50000, CheckBox = 50002, ComboBox = 50003, Edit = 50004, ListItem = 50007, Menu = 50009,
              MenuItem = 50011, ProgressBar = 50012, RadioButton = 50013, Tab = 50018, TabItem = 50019, Text = 50020,
              DataGrid = 50028, DataItem = 50029, Window = 50032, Pane = 50033, HeaderItem = 50035;
constexpr int FocusChangedEvent = 20005;
constexpr LONG RootObjectId = -25;
constexpr int AppendRuntimeId = 3;
constexpr HRESULT ElementNotEnabled = HRESULT(0x80040200);
constexpr HRESULT ElementNotAvailable = HRESULT(0x80040201);
constexpr HRESULT InvalidOperation = HRESULT(0x80131509);

}  // namespace uia

namespace {

// ---- the core dll --------------------------------------------------------------------------

struct Core {
    using ReturnProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
    using HostFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    using RaiseEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, int);
    using RaiseProperty = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, VARIANT, VARIANT);
    using Listening = BOOL(WINAPI*)();
    ReturnProvider returnProvider = nullptr;
    HostFromHwnd hostFromHwnd = nullptr;
    RaiseEvent raiseEvent = nullptr;
    RaiseProperty raiseProperty = nullptr;
    Listening listening = nullptr;
};

template <class F>
F procedure(HMODULE dll, const char* name) {
    // Through the one function type every other converts to without a warning.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

const Core& core() {
    static const Core c = [] {
        Core k;
        if (HMODULE dll = LoadLibraryW(L"uiautomationcore.dll")) {
            k.returnProvider = procedure<Core::ReturnProvider>(dll, "UiaReturnRawElementProvider");
            k.hostFromHwnd = procedure<Core::HostFromHwnd>(dll, "UiaHostProviderFromHwnd");
            k.raiseEvent = procedure<Core::RaiseEvent>(dll, "UiaRaiseAutomationEvent");
            k.raiseProperty =
                procedure<Core::RaiseProperty>(dll, "UiaRaiseAutomationPropertyChangedEvent");
            k.listening = procedure<Core::Listening>(dll, "UiaClientsAreListening");
        }
        return k;
    }();
    return c;
}

bool clientsListening() { return core().listening && core().listening(); }

int controlType(AccessRole role) {
    switch (role) {
    case AccessRole::Panel: return uia::Pane;
    case AccessRole::Alert:
    case AccessRole::Dialog: return uia::Window;
    case AccessRole::PageTabList: return uia::Tab;
    case AccessRole::PageTab: return uia::TabItem;
    case AccessRole::Label: return uia::Text;
    case AccessRole::Text: return uia::Edit;
    case AccessRole::CheckBox: return uia::CheckBox;
    case AccessRole::RadioButton: return uia::RadioButton;
    case AccessRole::ComboBox: return uia::ComboBox;
    case AccessRole::Menu: return uia::Menu;
    case AccessRole::MenuItem: return uia::MenuItem;
    case AccessRole::PushButton: return uia::Button;
    case AccessRole::Table: return uia::DataGrid;
    case AccessRole::ColumnHeader: return uia::HeaderItem;
    case AccessRole::TableCell: return uia::DataItem;
    case AccessRole::ProgressBar: return uia::ProgressBar;
    }
    return uia::Pane;
}

}  // namespace

// ---- shared state -------------------------------------------------------------------------

struct UiaShared {
    HWND hwnd = nullptr;
    AccessModel* model = nullptr;
    AccessTree tree;
    bool stale = true;
    bool posted = false;
    AccessKey focus;
    std::vector<AccessNode> told;  // the nodes as the last events left them

    const AccessTree& now() {
        if (stale && model) {
            tree = model->tree();
            stale = false;
        }
        return tree;
    }
    // The node of a key as it is now; false when it is gone.
    bool node(const AccessKey& key, AccessNode& out) {
        if (!model) return false;
        const AccessTree& t = now();
        if (key.part == AccessPart::Cell) {
            if (key.a < 0 || key.a >= t.rows || key.b < 0 || key.b >= t.columns) return false;
            out = model->cell(key.a, key.b);
            return true;
        }
        const AccessNode* n = t.find(key);
        if (!n) return false;
        out = *n;
        return true;
    }
};

namespace {

// ---- providers -----------------------------------------------------------------------------

class Provider final : public IRawElementProviderSimple,
                       public IRawElementProviderFragment,
                       public IRawElementProviderFragmentRoot,
                       public uia::IInvoke,
                       public uia::IToggle,
                       public uia::IValue,
                       public uia::ISelectionItem,
                       public uia::IExpandCollapse {
public:
    Provider(std::shared_ptr<UiaShared> s, AccessKey k) : shared(std::move(s)), key(k) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple))
            *out = static_cast<IRawElementProviderSimple*>(this);
        else if (riid == __uuidof(IRawElementProviderFragment))
            *out = static_cast<IRawElementProviderFragment*>(this);
        else if (riid == __uuidof(IRawElementProviderFragmentRoot) && key.part == AccessPart::Root)
            *out = static_cast<IRawElementProviderFragmentRoot*>(this);
        else if (IUnknown* p = pattern(riid))
            *out = p;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --refs;
        if (n == 0) delete this;
        return n;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(enum ProviderOptions* out) override {
        *out = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID id, IUnknown** out) override {
        *out = nullptr;
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        const IID* iid = nullptr;
        switch (id) {
        case UIA_InvokePatternId: iid = &uia::IInvokeId; break;
        case UIA_TogglePatternId: iid = &uia::IToggleId; break;
        case UIA_ValuePatternId: iid = &uia::IValueId; break;
        case UIA_SelectionItemPatternId: iid = &uia::ISelectionItemId; break;
        case UIA_ExpandCollapsePatternId: iid = &uia::IExpandCollapseId; break;
        default: return S_OK;
        }
        if (IUnknown* p = pattern(*iid, &n)) {
            p->AddRef();
            *out = p;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT* out) override {
        VariantInit(out);
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        auto text = [&](const std::wstring& s) {
            if (s.empty()) return;
            out->vt = VT_BSTR;
            out->bstrVal = SysAllocStringLen(s.data(), UINT(s.size()));
        };
        auto flag = [&](bool b) {
            out->vt = VT_BOOL;
            out->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        };
        switch (id) {
        case UIA_ControlTypePropertyId:
            out->vt = VT_I4;
            out->lVal = controlType(n.role);
            break;
        case UIA_NamePropertyId: text(n.name); break;
        case UIA_HelpTextPropertyId: text(n.description); break;
        case UIA_AccessKeyPropertyId: text(n.shortcut); break;
        case UIA_AutomationIdPropertyId:
            text(std::to_wstring(int(key.part)) + L"." + std::to_wstring(key.a) + L"." + std::to_wstring(key.b));
            break;
        case UIA_FrameworkIdPropertyId: text(L"Tolvane"); break;
        case UIA_IsEnabledPropertyId: flag(n.has(StateEnabled)); break;
        case UIA_HasKeyboardFocusPropertyId: flag(n.has(StateFocused)); break;
        case UIA_IsKeyboardFocusablePropertyId: flag(n.has(StateFocusable)); break;
        case UIA_IsOffscreenPropertyId: flag(!n.has(StateShowing)); break;
        case UIA_IsControlElementPropertyId:
        case UIA_IsContentElementPropertyId: flag(true); break;
        default: break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        *out = nullptr;
        if (key.part == AccessPart::Root && shared->hwnd && core().hostFromHwnd) return core().hostFromHwnd(shared->hwnd, out);
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(enum NavigateDirection direction, IRawElementProviderFragment** out) override {
        *out = nullptr;
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        AccessKey to;
        if (navigate(direction, to)) *out = make(to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        const int ids[4] = {uia::AppendRuntimeId, int(key.part), key.a, key.b};
        *out = SafeArrayCreateVector(VT_I4, 0, 4);
        if (!*out) return E_OUTOFMEMORY;
        for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(*out, &i, const_cast<int*>(&ids[i]));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(struct UiaRect* out) override {
        *out = {};
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        POINT origin{0, 0};
        if (shared->hwnd) ClientToScreen(shared->hwnd, &origin);
        *out = {double(origin.x) + n.bounds.x, double(origin.y) + n.bounds.y, n.bounds.w, n.bounds.h};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override {
        if (!shared->model) return uia::ElementNotAvailable;
        shared->model->focus(key);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
        auto* root = new Provider(shared, {AccessPart::Root});
        *out = static_cast<IRawElementProviderFragmentRoot*>(root);
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override {
        *out = nullptr;
        if (!shared->model) return uia::ElementNotAvailable;
        POINT p{LONG(x), LONG(y)};
        if (shared->hwnd) ScreenToClient(shared->hwnd, &p);
        const AccessTree& t = shared->now();
        // The last node holding the point is the innermost, topmost one.
        for (size_t i = t.nodes.size(); i-- > 1;) {
            const AccessNode& n = t.nodes[i];
            if (n.has(StateShowing) && n.bounds.contains(float(p.x), float(p.y))) {
                *out = make(n.key);
                return S_OK;
            }
        }
        *out = make({AccessPart::Root});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
        *out = nullptr;
        if (!shared->model) return uia::ElementNotAvailable;
        const AccessKey f = shared->now().focus;
        if (f.part != AccessPart::Root) *out = make(f);
        return S_OK;
    }

    // Invoke
    HRESULT STDMETHODCALLTYPE Invoke() override { return act(); }
    // Toggle
    HRESULT STDMETHODCALLTYPE Toggle() override { return act(); }
    HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) override {
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        *state = n.has(StateChecked) ? uia::ToggleOn : uia::ToggleOff;
        return S_OK;
    }
    // Value: a text field's text; setting it goes through typing.
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override {
        if (!shared->model) return uia::ElementNotAvailable;
        if (!shared->model->deleteText(key, 0, -1) || !shared->model->insertText(key, 0, value ? value : L""))
            return uia::ElementNotEnabled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override {
        if (!shared->model) return uia::ElementNotAvailable;
        const TextField f = shared->model->text(key);
        *value = SysAllocStringLen(f.text.data(), UINT(f.text.size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override {
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        *readOnly = n.has(StateEditable) && n.has(StateEnabled) ? FALSE : TRUE;
        return S_OK;
    }
    // SelectionItem: tabs, options, items and rows are chosen by their action.
    HRESULT STDMETHODCALLTYPE Select() override { return act(); }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return act(); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return uia::InvalidOperation; }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) override {
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        *selected = n.has(StateSelected) || n.has(StateChecked);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) override {
        *container = nullptr;
        AccessKey up;
        if (navigate(NavigateDirection_Parent, up)) *container = static_cast<IRawElementProviderSimple*>(new Provider(shared, up));
        return S_OK;
    }
    // ExpandCollapse: a combo box's list.
    HRESULT STDMETHODCALLTYPE Expand() override {
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        return n.has(StateExpanded) ? S_OK : act();
    }
    HRESULT STDMETHODCALLTYPE Collapse() override {
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        return n.has(StateExpanded) ? act() : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(int* state) override {
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        *state = n.has(StateExpanded) ? uia::Expanded : uia::Collapsed;
        return S_OK;
    }

private:
    // The pattern interface this node has for `riid`, or null.
    IUnknown* pattern(REFIID riid, const AccessNode* known = nullptr) {
        AccessNode n;
        if (known) n = *known;
        else if (!shared->node(key, n)) return nullptr;
        const bool toggles = n.role == AccessRole::CheckBox;
        const bool selects = n.role == AccessRole::RadioButton || n.role == AccessRole::PageTab ||
                             n.role == AccessRole::MenuItem || n.role == AccessRole::TableCell;
        if (riid == uia::IToggleId && toggles) return static_cast<uia::IToggle*>(this);
        if (riid == uia::ISelectionItemId && selects) return static_cast<uia::ISelectionItem*>(this);
        if (riid == uia::IValueId && n.role == AccessRole::Text) return static_cast<uia::IValue*>(this);
        if (riid == uia::IExpandCollapseId && n.role == AccessRole::ComboBox)
            return static_cast<uia::IExpandCollapse*>(this);
        if (riid == uia::IInvokeId && n.action != AccessAction::None && !toggles && !selects &&
            n.role != AccessRole::ComboBox)
            return static_cast<uia::IInvoke*>(this);
        return nullptr;
    }

    // The action runs after the call has been answered: a button may open a
    // modal box, and the client must not wait for it to close.
    HRESULT act() {
        AccessNode n;
        if (!shared->node(key, n)) return uia::ElementNotAvailable;
        if (!n.has(StateEnabled)) return uia::ElementNotEnabled;
        if (!shared->hwnd) return shared->model->act(key) ? S_OK : uia::InvalidOperation;
        auto* later = new AccessKey(key);
        if (!PostMessageW(shared->hwnd, AccessCatchUp, 1, reinterpret_cast<LPARAM>(later))) delete later;
        return S_OK;
    }

    IRawElementProviderFragment* make(const AccessKey& k) {
        return static_cast<IRawElementProviderFragment*>(new Provider(shared, k));
    }

    // The tree's neighbours; a table's children are its headers, then its
    // cells row by row.
    bool navigate(NavigateDirection direction, AccessKey& to) {
        const AccessTree& t = shared->now();
        const int32_t columns = t.columns;
        auto cellAt = [&](int32_t i, AccessKey& k) {
            if (i < 0 || columns == 0 || i >= t.rows * columns) return false;
            k = {AccessPart::Cell, i / columns, i % columns};
            return true;
        };
        if (key.part == AccessPart::Cell) {
            const int32_t i = key.a * columns + key.b;
            switch (direction) {
            case NavigateDirection_Parent:
                for (const AccessNode& n : t.nodes)
                    if (n.role == AccessRole::Table) {
                        to = n.key;
                        return true;
                    }
                return false;
            case NavigateDirection_NextSibling: return cellAt(i + 1, to);
            case NavigateDirection_PreviousSibling:
                if (i > 0) return cellAt(i - 1, to);
                break;  // before the first cell: the last header
            default: return false;
            }
        }
        const int32_t at = key.part == AccessPart::Cell ? -1 : t.indexOf(key);
        auto isTable = [&](int32_t i) { return i >= 0 && t.nodes[size_t(i)].role == AccessRole::Table; };
        if (key.part == AccessPart::Cell) {  // previous of the first cell
            for (size_t i = 0; i < t.nodes.size(); ++i)
                if (isTable(int32_t(i))) {
                    const std::vector<int32_t> kids = t.children(int32_t(i));
                    if (kids.empty()) return false;
                    to = t.nodes[size_t(kids.back())].key;
                    return true;
                }
            return false;
        }
        if (at < 0) return false;
        const AccessNode& me = t.nodes[size_t(at)];
        switch (direction) {
        case NavigateDirection_Parent:
            if (me.parent < 0) return false;
            to = t.nodes[size_t(me.parent)].key;
            return true;
        case NavigateDirection_FirstChild:
        case NavigateDirection_LastChild: {
            const std::vector<int32_t> kids = t.children(at);
            if (isTable(at) && direction == NavigateDirection_LastChild && t.rows > 0)
                return cellAt(t.rows * columns - 1, to);
            if (kids.empty()) return isTable(at) && cellAt(0, to);
            to = t.nodes[size_t(direction == NavigateDirection_FirstChild ? kids.front() : kids.back())].key;
            return true;
        }
        case NavigateDirection_NextSibling:
        case NavigateDirection_PreviousSibling: {
            if (me.parent < 0) return false;
            const std::vector<int32_t> kids = t.children(me.parent);
            const auto pos = std::find(kids.begin(), kids.end(), at);
            if (direction == NavigateDirection_NextSibling) {
                if (pos + 1 != kids.end()) {
                    to = t.nodes[size_t(*(pos + 1))].key;
                    return true;
                }
                // After the table's last header come its cells.
                return isTable(me.parent) && cellAt(0, to);
            }
            if (pos == kids.begin()) return false;
            to = t.nodes[size_t(*(pos - 1))].key;
            return true;
        }
        default: return false;
        }
    }

    std::shared_ptr<UiaShared> shared;
    AccessKey key;
    std::atomic<ULONG> refs{1};
};

VARIANT boolVariant(bool b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

}  // namespace

// ---- the window -----------------------------------------------------------------------------

UiaWindow::UiaWindow(HWND hwnd, AccessModel* model) : shared(std::make_shared<UiaShared>()) {
    shared->hwnd = hwnd;
    shared->model = model;
}

UiaWindow::~UiaWindow() {
    // UI Automation lets go of the window's providers.
    if (shared->hwnd && core().returnProvider) core().returnProvider(shared->hwnd, 0, 0, nullptr);
    shared->model = nullptr;
    shared->hwnd = nullptr;
}

IRawElementProviderSimple* UiaWindow::root() {
    return static_cast<IRawElementProviderSimple*>(new Provider(shared, {AccessPart::Root}));
}

bool UiaWindow::onGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (LONG(lParam) != uia::RootObjectId || !core().returnProvider || !shared->hwnd) return false;
    IRawElementProviderSimple* r = root();
    result = core().returnProvider(shared->hwnd, wParam, lParam, r);
    r->Release();
    return true;
}

void UiaWindow::changed() {
    shared->stale = true;
    if (shared->posted || !shared->hwnd || !clientsListening()) return;
    shared->posted = PostMessageW(shared->hwnd, AccessCatchUp, 0, 0) != FALSE;
}

void UiaWindow::onCatchUp(WPARAM wParam, LPARAM lParam) {
    if (wParam == 1) {
        auto* key = reinterpret_cast<AccessKey*>(lParam);
        if (shared->model) shared->model->act(*key);
        delete key;
        return;
    }
    shared->posted = false;
    if (!shared->model) return;
    const AccessTree& t = shared->now();
    if (!clientsListening() || !core().raiseEvent || !core().raiseProperty) {
        shared->focus = t.focus;
        shared->told = t.nodes;
        return;
    }
    // Checked, enabled and name of the nodes that stayed, then the focus.
    for (const AccessNode& n : t.nodes) {
        const auto was = std::find_if(shared->told.begin(), shared->told.end(),
                                      [&](const AccessNode& o) { return o.key == n.key; });
        if (was == shared->told.end()) continue;
        IRawElementProviderSimple* p = static_cast<IRawElementProviderSimple*>(new Provider(shared, n.key));
        if (was->has(StateChecked) != n.has(StateChecked)) {
            VARIANT a, b;
            VariantInit(&a);
            VariantInit(&b);
            a.vt = b.vt = VT_I4;
            a.lVal = was->has(StateChecked) ? uia::ToggleOn : uia::ToggleOff;
            b.lVal = n.has(StateChecked) ? uia::ToggleOn : uia::ToggleOff;
            core().raiseProperty(p, UIA_ToggleToggleStatePropertyId, a, b);
        }
        if (was->has(StateEnabled) != n.has(StateEnabled))
            core().raiseProperty(p, UIA_IsEnabledPropertyId, boolVariant(was->has(StateEnabled)),
                                 boolVariant(n.has(StateEnabled)));
        if (was->has(StateSelected) != n.has(StateSelected))
            core().raiseProperty(p, UIA_SelectionItemIsSelectedPropertyId, boolVariant(was->has(StateSelected)),
                                 boolVariant(n.has(StateSelected)));
        if (was->name != n.name) {
            VARIANT a, b;
            VariantInit(&a);
            VariantInit(&b);
            a.vt = b.vt = VT_BSTR;
            a.bstrVal = SysAllocString(was->name.c_str());
            b.bstrVal = SysAllocString(n.name.c_str());
            core().raiseProperty(p, UIA_NamePropertyId, a, b);
            SysFreeString(a.bstrVal);
            SysFreeString(b.bstrVal);
        }
        p->Release();
    }
    if (!(t.focus == shared->focus) && t.focus.part != AccessPart::Root) {
        IRawElementProviderSimple* p = static_cast<IRawElementProviderSimple*>(new Provider(shared, t.focus));
        core().raiseEvent(p, uia::FocusChangedEvent);
        p->Release();
    }
    shared->focus = t.focus;
    shared->told = t.nodes;
}

}  // namespace zv
