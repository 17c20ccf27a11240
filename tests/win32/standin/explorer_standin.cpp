// Stands in for Explorer when it runs a right-click entry on a selection,
// reading the entry from the registry as the installer wrote it (Wine's own
// Explorer does not use the same context-menu code, so it cannot be asked).
//
//   explorer_standin drop HIVE\VERB-KEY LIST
//       the DropTarget way: makes the class named by the verb's
//       DropTarget\Clsid as a local server (COM starts the program with
//       -Embedding when none serves it) and drops every path of LIST on it
//       at once, as one CF_HDROP in the list's order. Exit 0 once the drop
//       was taken with a copy effect.
//   explorer_standin each HIVE\VERB-KEY LIST [STREAMS]
//       the command-line way: starts the verb's command once per path of
//       LIST, in order and without waiting in between (what Explorer does
//       for a verb run through a command line, "Open with" on a selection
//       too), then waits until at most one of them (the window) is left.
//       With STREAMS, that many threads start them at once, for a burst of
//       simultaneous starts. Exit 0 when at most one was left and every one
//       that ended ended with 0.
//
// HIVE is HKCU or HKLM; LIST a UTF-8 file with one path a line.
#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring widen(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
    return out;
}

std::vector<std::wstring> readList(const std::wstring& file) {
    std::vector<std::wstring> paths;
    HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return paths;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(in);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paths.push_back(widen(line));
        at = end + 1;
    }
    return paths;
}

// "HKCU\Software\..." into its hive and the rest.
bool openKey(const std::wstring& where, const std::wstring& sub, HKEY& key) {
    const size_t slash = where.find(L'\\');
    if (slash == std::wstring::npos) return false;
    const std::wstring hive = where.substr(0, slash);
    HKEY root = hive == L"HKCU" ? HKEY_CURRENT_USER : hive == L"HKLM" ? HKEY_LOCAL_MACHINE : nullptr;
    if (!root) return false;
    std::wstring path = where.substr(slash + 1);
    if (!sub.empty()) path += L"\\" + sub;
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
}

std::wstring readString(const std::wstring& where, const std::wstring& sub, const wchar_t* name) {
    HKEY key = nullptr;
    if (!openKey(where, sub, key)) return {};
    wchar_t value[4096] = {};
    DWORD bytes = sizeof value - sizeof(wchar_t), type = 0;
    const LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    return std::wstring(value, wcsnlen(value, bytes / sizeof(wchar_t)));
}

// CF_HDROP of the paths, and nothing else: what Explorer's data object offers
// the verb for files on disk.
class FileDrop final : public IDataObject {
public:
    explicit FileDrop(std::vector<std::wstring> p) : paths(std::move(p)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs);
        if (left == 0) delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        size_t units = 1;
        for (const std::wstring& p : paths) units += p.size() + 1;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(wchar_t));
        if (!memory) return E_OUTOFMEMORY;
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        auto* text = reinterpret_cast<wchar_t*>(drop + 1);
        for (const std::wstring& p : paths) {
            std::copy(p.begin(), p.end(), text);
            text += p.size() + 1;
        }
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) && format->dwAspect == DVASPECT_CONTENT
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~FileDrop() = default;
    std::vector<std::wstring> paths;
    LONG refs = 1;
};

int dropOnVerb(const std::wstring& verbKey, const std::vector<std::wstring>& paths) {
    const std::wstring clsidText = readString(verbKey, L"DropTarget", L"Clsid");
    CLSID clsid{};
    if (clsidText.empty() || FAILED(CLSIDFromString(clsidText.c_str(), &clsid))) {
        std::fprintf(stderr, "no DropTarget\\Clsid under the verb\n");
        return 2;
    }
    if (FAILED(OleInitialize(nullptr))) return 2;
    int code = 3;
    IDropTarget* target = nullptr;
    const HRESULT made =
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDropTarget, reinterpret_cast<void**>(&target));
    if (SUCCEEDED(made) && target) {
        auto* data = new FileDrop(paths);
        POINTL point{0, 0};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
        HRESULT hr = target->DragEnter(data, 0, point, &effect);
        if (SUCCEEDED(hr) && effect != DROPEFFECT_NONE) {
            effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
            hr = target->Drop(data, 0, point, &effect);
            if (hr == S_OK && effect == DROPEFFECT_COPY) code = 0;
            else std::fprintf(stderr, "Drop: 0x%08lX, effect %lu\n", static_cast<unsigned long>(hr), effect);
        } else {
            target->DragLeave();
            std::fprintf(stderr, "DragEnter: 0x%08lX, effect %lu\n", static_cast<unsigned long>(hr), effect);
        }
        target->Release();
        data->Release();
    } else {
        std::fprintf(stderr, "CoCreateInstance: 0x%08lX\n", static_cast<unsigned long>(made));
    }
    OleUninitialize();
    return code;
}

std::wstring replaceAll(std::wstring text, const std::wstring& what, const std::wstring& with) {
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

int runEach(const std::wstring& verbKey, const std::vector<std::wstring>& paths, unsigned streams) {
    const std::wstring command = readString(verbKey, L"command", nullptr);
    if (command.empty()) {
        std::fprintf(stderr, "no command under the verb\n");
        return 2;
    }
    // Stream s starts the paths s, s + streams, ...; one stream keeps the list's order.
    std::vector<std::vector<HANDLE>> startedBy(streams);
    std::vector<int> failedBy(streams, 0);
    std::vector<std::thread> threads;
    for (unsigned s = 0; s < streams; ++s)
        threads.emplace_back([&, s] {
            for (size_t i = s; i < paths.size(); i += streams) {
                const std::wstring& p = paths[i];
                std::wstring line = replaceAll(replaceAll(replaceAll(command, L"%1", p), L"%L", p), L"%V", p);
                STARTUPINFOW si{};
                si.cb = sizeof si;
                PROCESS_INFORMATION pi{};
                if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
                    ++failedBy[s];
                    continue;
                }
                CloseHandle(pi.hThread);
                startedBy[s].push_back(pi.hProcess);
            }
        });
    for (std::thread& t : threads) t.join();
    std::vector<HANDLE> started;
    int failed = 0;
    for (unsigned s = 0; s < streams; ++s) {
        started.insert(started.end(), startedBy[s].begin(), startedBy[s].end());
        failed += failedBy[s];
    }
    // Every copy but the one that shows the window ends once its path is
    // handed over: wait until at most one is left, and has been for a while.
    const ULONGLONG deadline = GetTickCount64() + 240000;
    ULONGLONG settledSince = 0;
    size_t running = started.size();
    while (GetTickCount64() < deadline) {
        running = 0;
        for (HANDLE process : started) running += WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        if (running > 1) settledSince = 0;
        else if (settledSince == 0) settledSince = GetTickCount64();
        else if (GetTickCount64() - settledSince >= 2000) break;
        Sleep(100);
    }
    for (HANDLE process : started) {
        DWORD code = 0;
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && (!GetExitCodeProcess(process, &code) || code != 0))
            ++failed;
        CloseHandle(process);
    }
    std::printf("started %zu, %zu still running, %d failed\n", started.size(), running, failed);
    return failed == 0 && running <= 1 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 && !(argc == 5 && std::wstring(argv[1]) == L"each")) {
        std::fprintf(stderr, "usage: explorer_standin drop|each HIVE\\VERB-KEY LIST [STREAMS]\n");
        return 2;
    }
    const std::wstring mode = argv[1];
    const std::vector<std::wstring> paths = readList(argv[3]);
    if (paths.empty()) {
        std::fprintf(stderr, "no paths in the list\n");
        return 2;
    }
    if (mode == L"drop") return dropOnVerb(argv[2], paths);
    if (mode == L"each") return runEach(argv[2], paths, argc == 5 ? std::max(1, _wtoi(argv[4])) : 1);
    return 2;
}
