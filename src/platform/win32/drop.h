// Files and folders dragged from the shell: an OLE drop target that accepts
// CF_HDROP and hands the dropped paths on, in the drop's order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

#include <ole2.h>

namespace zv {

class DropTarget final : public IDropTarget {
public:
    using DropHandler = std::function<void(const std::vector<std::wstring>&)>;

    // Reference count 1.
    explicit DropTarget(DropHandler onDrop);
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    ~DropTarget() = default;  // only Release ends it

    DropHandler onDrop;
    ULONG refCount = 1;
};

// The paths of a CF_HDROP data object, in order; empty when it has none.
std::vector<std::wstring> droppedPaths(IDataObject* data);

}  // namespace zv
