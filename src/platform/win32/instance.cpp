#include <chrono>
#include <thread>

#include <shlwapi.h>

#include "handoff/handoff.h"
#include "platform/win32/desktop.h"
#include "platform/win32/window.h"

namespace zv {

namespace {

// Marks a WM_COPYDATA as ours ("TLVN").
constexpr ULONG_PTR HandoffTag = 0x544C564E;
constexpr int StartingCopyWaitMs = 5000;
constexpr UINT SendTimeoutMs = 10000;

// UTF-16 units as little-endian bytes, every unit kept (lone surrogates too).
std::string unitBytes(const std::wstring& path) {
    std::string out;
    out.reserve(path.size() * 2);
    for (const wchar_t c : path) {
        out.push_back(char(uint16_t(c) & 0xFF));
        out.push_back(char(uint16_t(c) >> 8));
    }
    return out;
}

}  // namespace

HANDLE createInstanceMutex(const std::string& name, bool& alreadyRunning) {
    alreadyRunning = false;
    const std::wstring wide(name.begin(), name.end());  // an ASCII name
    HANDLE mutex = CreateMutexW(nullptr, TRUE, wide.c_str());
    // Read at once: the next call may change it.
    alreadyRunning = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    return mutex;
}

bool sendPathsToRunningCopy(const std::vector<std::wstring>& paths) {
    std::vector<std::string> items;
    for (const std::wstring& p : paths) items.push_back(unitBytes(p));
    const std::vector<std::string> messages = handoff::encode("", items);
    if (messages.empty()) return false;

    HWND target = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartingCopyWaitMs);
    while (!(target = FindWindowW(WindowClassName, nullptr)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!target) return false;
    // We were just started by the user: let the running copy come to the front.
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    if (process) AllowSetForegroundWindow(process);
    for (const std::string& m : messages) {
        COPYDATASTRUCT data{HandoffTag, DWORD(m.size()), const_cast<char*>(m.data())};
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                 SendTimeoutMs, &answer) ||
            answer != TRUE)
            return false;
    }
    return true;
}

bool readHandedPaths(const COPYDATASTRUCT* data, std::vector<std::wstring>& paths) {
    if (!data || data->dwData != HandoffTag || !data->lpData || data->cbData > handoff::MaxMessageBytes) return false;
    const auto m = handoff::decode(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
    if (!m) return false;
    for (const std::string& item : m->paths) {
        if (item.size() % 2 != 0) return false;
        std::wstring path(item.size() / 2, L'\0');
        for (size_t i = 0; i < path.size(); ++i)
            path[i] = wchar_t(uint16_t(uint8_t(item[2 * i])) | uint16_t(uint8_t(item[2 * i + 1])) << 8);
        // Never taken relative to our own current folder.
        if (!PathIsRelativeW(path.c_str())) paths.push_back(std::move(path));
    }
    return true;
}

}  // namespace zv
