#include <shobjidl.h>

#include "platform/win32/com.h"
#include "platform/win32/desktop.h"
#include "ui/texts.h"

namespace zv {

void showMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon) {
    const UINT type = icon == MessageIcon::Error     ? MB_ICONERROR
                      : icon == MessageIcon::Warning ? MB_ICONWARNING
                                                     : MB_ICONINFORMATION;
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | type);
}

bool showQuestionBox(HWND owner, const std::wstring& text, const std::wstring& caption) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

namespace {

constexpr DWORD AddFolderButton = 1;
// What Show returns when the folder button closed the dialog.
constexpr HRESULT ClosedForFolder = S_FALSE;

std::vector<std::wstring> pathsOf(IShellItemArray* items) {
    std::vector<std::wstring> paths;
    DWORD count = 0;
    if (!items || FAILED(items->GetCount(&count))) return paths;
    for (DWORD i = 0; i < count; ++i) {
        ComPtr<IShellItem> item;
        if (FAILED(items->GetItemAt(i, &item)) || !item) continue;
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) paths.emplace_back(path);
        if (path) CoTaskMemFree(path);
    }
    return paths;
}

// The folder button: the items selected (folders among them), else the
// folder shown; then the dialog closes.
class FolderButtonEvents : public IFileDialogEvents, public IFileDialogControlEvents {
public:
    std::vector<std::wstring> chosen;

    IFACEMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IFileDialogEvents) *out = static_cast<IFileDialogEvents*>(this);
        else if (riid == IID_IFileDialogControlEvents) *out = static_cast<IFileDialogControlEvents*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // Lives on the stack of the dialog's caller, which outlives the dialog.
    IFACEMETHODIMP_(ULONG) AddRef() override { return 2; }
    IFACEMETHODIMP_(ULONG) Release() override { return 1; }

    IFACEMETHODIMP OnButtonClicked(IFileDialogCustomize* customize, DWORD id) override {
        if (id != AddFolderButton) return S_OK;
        ComPtr<IFileOpenDialog> dialog;
        if (FAILED(customize->QueryInterface(IID_PPV_ARGS(&dialog))) || !dialog) return S_OK;
        ComPtr<IShellItemArray> selected;
        if (SUCCEEDED(dialog->GetSelectedItems(&selected))) chosen = pathsOf(selected.Get());
        if (chosen.empty()) {
            ComPtr<IShellItem> shown;
            PWSTR path = nullptr;
            if (SUCCEEDED(dialog->GetFolder(&shown)) && shown &&
                SUCCEEDED(shown->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path)
                chosen.emplace_back(path);
            if (path) CoTaskMemFree(path);
        }
        if (!chosen.empty()) dialog->Close(ClosedForFolder);
        return S_OK;
    }

    // Nothing else is answered.
    IFACEMETHODIMP OnFileOk(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    IFACEMETHODIMP OnFolderChange(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnSelectionChange(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override { return S_OK; }
    IFACEMETHODIMP OnTypeChange(IFileDialog*) override { return S_OK; }
    IFACEMETHODIMP OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override { return S_OK; }
    IFACEMETHODIMP OnItemSelected(IFileDialogCustomize*, DWORD, DWORD) override { return S_OK; }
    IFACEMETHODIMP OnCheckButtonToggled(IFileDialogCustomize*, DWORD, BOOL) override { return S_OK; }
    IFACEMETHODIMP OnControlActivating(IFileDialogCustomize*, DWORD) override { return S_OK; }
};

}  // namespace

// Files, or with the folder button folders: the dialog picks one or the
// other, and opening a selected folder only goes into it.
std::vector<std::wstring> runOpenFilesDialog(HWND owner) {
    std::vector<std::wstring> paths;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.ReleaseAndGetAddressOf()))) ||
        !dialog)
        return paths;
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST);
    dialog->SetTitle(uitext::AddDialogTitle);
    dialog->SetOkButtonLabel(uitext::AddDialogAccept);
    FolderButtonEvents events;
    DWORD cookie = 0;
    bool advised = false;
    ComPtr<IFileDialogCustomize> customize;
    if (SUCCEEDED(dialog.As(&customize)) && customize &&
        SUCCEEDED(customize->AddPushButton(AddFolderButton, uitext::AddDialogFolder)))
        advised = SUCCEEDED(dialog->Advise(&events, &cookie));
    // Show fails when the user cancels, too: the list stays as it is.
    const HRESULT shown = dialog->Show(owner);
    if (advised) dialog->Unadvise(cookie);
    if (shown == ClosedForFolder) return events.chosen;
    if (FAILED(shown)) return paths;
    ComPtr<IShellItemArray> items;
    if (SUCCEEDED(dialog->GetResults(&items)) && items) paths = pathsOf(items.Get());
    return paths;
}

std::wstring runRuleSetFileDialog(HWND owner, bool save, const std::wstring& suggestedName) {
    ComPtr<IFileDialog> dialog;
    const HRESULT made =
        save ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.ReleaseAndGetAddressOf()))
             : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.ReleaseAndGetAddressOf()));
    if (FAILED(made) || !dialog) return {};
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_PATHMUSTEXIST | FOS_FORCEFILESYSTEM |
                           (save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST));
    dialog->SetTitle(save ? uitext::ExportDialogTitle : uitext::ImportDialogTitle);
    const COMDLG_FILTERSPEC filter{uitext::RuleSetFileFilter, L"*.json"};
    dialog->SetFileTypes(1, &filter);
    if (save) {
        dialog->SetFileName(suggestedName.c_str());
        dialog->SetDefaultExtension(L"json");
    }
    if (FAILED(dialog->Show(owner))) return {};
    ComPtr<IShellItem> item;
    std::wstring path;
    if (SUCCEEDED(dialog->GetResult(&item)) && item) {
        PWSTR name = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) path = name;
        if (name) CoTaskMemFree(name);
    }
    return path;
}

}  // namespace zv
