#include <chrono>
#include <thread>

#include <shlwapi.h>

#include "handoff/gather.h"
#include "handoff/handoff.h"
#include "platform/win32/desktop.h"
#include "platform/win32/window.h"

namespace zv {

namespace {

// Marks a WM_COPYDATA as ours ("TLVN").
constexpr ULONG_PTR HandoffTag = 0x544C564E;
constexpr int StartingCopyWaitMs = 5000;
// One message's wait for the window's answer; a window that does not pump
// its messages for five seconds is given up on at once (and tried again).
constexpr UINT SendTimeoutMs = 5000;
constexpr DWORD RetryMs = 100;
// The count of starts on their way, shared by the copies of this session.
constexpr const wchar_t* PendingStartsName = L"Tolvane_Starts_On_Their_Way";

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

std::wstring unitsFromBytes(const std::string& item) {
    std::wstring path(item.size() / 2, L'\0');
    for (size_t i = 0; i < path.size(); ++i)
        path[i] = wchar_t(uint16_t(uint8_t(item[2 * i])) | uint16_t(uint8_t(item[2 * i + 1])) << 8);
    return path;
}

}  // namespace

// ---- the lock ------------------------------------------------------------------

InstanceLock::InstanceLock(const std::string& name) {
    const std::wstring wide(name.begin(), name.end());  // an ASCII name
    mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
}

InstanceLock::~InstanceLock() {
    if (!mutex) return;
    if (owned) ReleaseMutex(mutex);
    CloseHandle(mutex);
}

bool InstanceLock::take(DWORD waitMs) {
    if (owned) return true;
    if (!mutex) return owned = true;  // no lock at all: the program goes on alone
    const DWORD r = WaitForSingleObject(mutex, waitMs);
    // Abandoned: its holder ended without letting go; it is ours now all the same.
    owned = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    return owned;
}

// ---- the starts on their way ---------------------------------------------------------

PendingStarts::PendingStarts() {
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), PendingStartsName);
    if (mapping) value = static_cast<volatile LONG*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG)));
}

PendingStarts::~PendingStarts() {
    if (value) UnmapViewOfFile(const_cast<LONG*>(value));
    if (mapping) CloseHandle(mapping);
}

void PendingStarts::add() {
    if (value) InterlockedIncrement(value);
}

void PendingStarts::remove() {
    if (!value) return;
    for (LONG now = *value; now > 0;) {
        const LONG seen = InterlockedCompareExchange(value, now - 1, now);
        if (seen == now) return;
        now = seen;
    }
}

int64_t PendingStarts::count() const { return value ? int64_t(*value) : 0; }

// ---- handing paths over -----------------------------------------------------------

PathHandOver::PathHandOver(const std::vector<std::wstring>& paths) {
    if (paths.empty()) {
        // The token alone, and no start's identity: the window only comes to
        // the front (a start without paths is not on its way anywhere).
        parts.push_back(Part{handoff::encode("", {}).front(), {}, false});
        return;
    }
    std::vector<std::string> items;
    for (const std::wstring& p : paths) items.push_back(unitBytes(p));
    // Every token has the same length: split once, then each part gets its own.
    const std::vector<std::string> split = handoff::encode(std::string(handoff::PartTokenBytes, '0'), items);
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    handoff::PartId id;
    id.started = uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime;
    id.sender = GetCurrentProcessId();
    id.parts = uint16_t(std::min<size_t>(split.size(), 0xFFFF));
    for (size_t i = 0; i < split.size() && i < 0xFFFF; ++i) {
        const auto m = handoff::decode(split[i]);
        if (!m) continue;
        id.part = uint16_t(i);
        Part part;
        part.message = handoff::encode(handoff::partToken(id), m->paths).front();
        for (const std::string& item : m->paths) part.paths.push_back(unitsFromBytes(item));
        parts.push_back(std::move(part));
    }
}

bool PathHandOver::send() {
    if (done()) return true;
    const HWND target = FindWindowW(WindowClassName, nullptr);
    if (!target) return false;
    // We were just started by the user: let the running copy come to the front.
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    if (process) AllowSetForegroundWindow(process);
    for (Part& part : parts) {
        if (part.confirmed) continue;
        COPYDATASTRUCT data{HandoffTag, DWORD(part.message.size()), const_cast<char*>(part.message.data())};
        DWORD_PTR answer = 0;
        // A message whose wait ran out may still be taken later: sent again,
        // the window knows it by its token and takes it once.
        if (!SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                 SendTimeoutMs, &answer) ||
            answer != TRUE)
            return false;
        part.confirmed = true;
    }
    return true;
}

bool PathHandOver::done() const {
    for (const Part& part : parts)
        if (!part.confirmed) return false;
    return true;
}

std::vector<std::wstring> PathHandOver::unsentPaths() const {
    std::vector<std::wstring> out;
    for (const Part& part : parts)
        if (!part.confirmed) out.insert(out.end(), part.paths.begin(), part.paths.end());
    return out;
}

StartOutcome handOverOrClaim(InstanceLock& lock, const std::vector<std::wstring>& paths,
                             std::chrono::milliseconds patience, std::vector<std::wstring>& rest) {
    PathHandOver handOver(paths);
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // No copy holds the lock, or the one that did has ended (before its
        // window came, or after it went): the window is ours to show.
        if (lock.take(0)) {
            rest = handOver.unsentPaths();
            return StartOutcome::OwnWindow;
        }
        if (handOver.send()) {
            rest.clear();
            return StartOutcome::HandedOver;
        }
        if (std::chrono::steady_clock::now() >= until) {
            rest = handOver.unsentPaths();
            return StartOutcome::NotHandedOver;
        }
        // The holder is still making its window (or is too busy to answer):
        // wait a little, for its window or for the lock.
        if (lock.take(RetryMs)) {
            rest = handOver.unsentPaths();
            return StartOutcome::OwnWindow;
        }
    }
}

bool sendPathsToRunningCopy(const std::vector<std::wstring>& paths) {
    PathHandOver handOver(paths);
    if (handOver.done()) return false;  // paths given, and none left to hand over
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartingCopyWaitMs);
    while (!handOver.send()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(RetryMs));
    }
    return true;
}

bool readHandedPaths(const COPYDATASTRUCT* data, std::vector<std::wstring>& paths, std::string* token) {
    if (!data || data->dwData != HandoffTag || !data->lpData || data->cbData > handoff::MaxMessageBytes) return false;
    const auto m = handoff::decode(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
    if (!m) return false;
    for (const std::string& item : m->paths)
        if (item.size() % 2 != 0) return false;
    for (const std::string& item : m->paths) {
        std::wstring path = unitsFromBytes(item);
        // Never taken relative to our own current folder.
        if (!PathIsRelativeW(path.c_str())) paths.push_back(std::move(path));
    }
    if (token) *token = m->token;
    return true;
}

}  // namespace zv
