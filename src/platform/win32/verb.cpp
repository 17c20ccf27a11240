#include "platform/win32/verb.h"

#include "platform/win32/drop.h"
#include "platform/win32/win32.h"

#include <ole2.h>

#include <algorithm>

namespace zv {

namespace {

// What the one drop left for the program, on the thread that serves it.
struct VerbState {
    bool dropped = false;
    bool draggedAway = false;  // DragLeave instead of Drop: none will come
    std::vector<std::wstring> paths;
    LONG objects = 0;  // drop targets not released yet
};

// The drop target Explorer drops the selection on. Every call comes on the
// serving thread (a single-threaded apartment): plain counts.
class VerbDropTarget final : public IDropTarget {
public:
    explicit VerbDropTarget(VerbState& s) : state(s) { ++state.objects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs;
        if (left == 0) {
            --state.objects;
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        const bool files = data && data->QueryGetData(&format) == S_OK;
        if (effect) *effect = files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        if (effect) *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        state.draggedAway = true;
        return S_OK;
    }
    // Only the paths are read here; the window is made after Explorer has its answer.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        if (!state.dropped) {
            state.paths = droppedPaths(data);
            state.dropped = true;
        }
        if (effect) *effect = state.paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
        return S_OK;
    }

private:
    ~VerbDropTarget() = default;
    VerbState& state;
    ULONG refs = 1;
};

class VerbFactory final : public IClassFactory {
public:
    explicit VerbFactory(VerbState& s) : state(s) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the stack of receiveVerbDrop, which outlasts its registration.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* target = new VerbDropTarget(state);
        const HRESULT hr = target->QueryInterface(riid, object);
        target->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    VerbState& state;
};

// Turns the thread's messages (COM's calls arrive as messages) until `done`
// holds or the time is up.
template <class Done>
void serveUntil(Done done, std::chrono::steady_clock::time_point until) {
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(std::min<long long>(left, 100)), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace

std::vector<std::wstring> receiveVerbDrop(std::chrono::milliseconds patience) {
    VerbState state;
    if (FAILED(OleInitialize(nullptr))) return {};
    CLSID clsid{};
    DWORD cookie = 0;
    VerbFactory factory(state);
    if (SUCCEEDED(CLSIDFromString(VerbDropTargetClsid, &clsid)) &&
        SUCCEEDED(CoRegisterClassObject(clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie))) {
        const auto start = std::chrono::steady_clock::now();
        serveUntil([&] { return state.dropped || state.draggedAway; }, start + patience);
        // Explorer lets go of its drop target once it has the drop's answer;
        // its last calls are answered before the class goes.
        serveUntil([&] { return state.objects == 0; }, std::chrono::steady_clock::now() + std::chrono::seconds(2));
        CoRevokeClassObject(cookie);
    }
    OleUninitialize();
    return state.paths;
}

}  // namespace zv
