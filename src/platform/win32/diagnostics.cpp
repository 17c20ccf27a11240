#include <shlobj.h>

#include <algorithm>

#include "engine/text.h"
#include "platform/win32/desktop.h"

namespace zv {

namespace {

bool makeFolder(const std::wstring& path) {
    if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    return false;
}

}  // namespace

// Under the user's own local application data: private to the user, never
// roaming, and the same place for every copy of the program.
std::wstring diagnosticsFolder() {
    PWSTR base = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base)) || !base) {
        if (base) CoTaskMemFree(base);
        return {};
    }
    std::wstring folder = base;
    CoTaskMemFree(base);
    folder += L"\\Tolvane";
    if (!makeFolder(folder)) return {};
    folder += L"\\diagnostics";
    return makeFolder(folder) ? folder : std::wstring();
}

bool appendDiagnosticsFile(const std::string& fileName, const std::string& bytes) {
    const std::wstring folder = diagnosticsFolder();
    if (folder.empty()) return false;
    const std::wstring path = folder + L"\\" + utf8ToWide(fileName);
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) break;
        done += written;
    }
    CloseHandle(file);
    return done == bytes.size();
}

}  // namespace zv
