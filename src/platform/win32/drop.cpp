#include "platform/win32/drop.h"

#include <shellapi.h>

namespace zv {

namespace {

FORMATETC fileDropFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

std::vector<std::wstring> droppedPaths(IDataObject* data) {
    std::vector<std::wstring> paths;
    if (!data) return paths;
    FORMATETC format = fileDropFormat();
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return paths;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                const UINT length = DragQueryFileW(drop, i, nullptr, 0);
                if (length == 0) continue;
                std::wstring path(size_t(length) + 1, L'\0');
                const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
                path.resize(copied);
                if (!path.empty()) paths.push_back(std::move(path));
            }
            GlobalUnlock(medium.hGlobal);
        }
    }
    ReleaseStgMedium(&medium);
    return paths;
}

DropTarget::DropTarget(DropHandler handler) : onDrop(std::move(handler)) {}

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// All calls come on the window's thread (the OLE apartment): a plain count.
ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return ++refCount; }

ULONG STDMETHODCALLTYPE DropTarget::Release() {
    const ULONG left = --refCount;
    if (left == 0) delete this;
    return left;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    FORMATETC format = fileDropFormat();
    const bool files = data && data->QueryGetData(&format) == S_OK;
    if (effect) *effect = files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    if (effect) *effect = DROPEFFECT_COPY;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() { return S_OK; }

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!data) return S_OK;
    const std::vector<std::wstring> paths = droppedPaths(data);
    // Runs to its end (folder walks, preview) before the drop returns.
    if (onDrop && !paths.empty()) onDrop(paths);
    if (effect) *effect = DROPEFFECT_COPY;
    return S_OK;
}

}  // namespace zv
