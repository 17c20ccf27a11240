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
    // Show fails when the user cancels, too: the list stays as it is.
    if (FAILED(dialog->Show(owner))) return paths;
    ComPtr<IShellItemArray> items;
    if (SUCCEEDED(dialog->GetResults(&items)) && items) {
        DWORD count = 0;
        if (FAILED(items->GetCount(&count))) count = 0;
        for (DWORD i = 0; i < count; ++i) {
            ComPtr<IShellItem> item;
            if (FAILED(items->GetItemAt(i, &item)) || !item) continue;
            PWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) paths.emplace_back(path);
            if (path) CoTaskMemFree(path);
        }
    }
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
