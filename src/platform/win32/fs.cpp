// The file-system layer on Windows: MoveFileExW without MOVEFILE_REPLACE_EXISTING
// never replaces a file; errors are sorted into the move-error classes.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "engine/fs.h"

#include <cstdio>

namespace zv {

static_assert(sizeof(wchar_t) == 2, "Windows paths are UTF-16 code units");

namespace {

MoveError classifyMoveError(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return MoveError::SourceMissing;
        case ERROR_ACCESS_DENIED: return MoveError::AccessDenied;
        case ERROR_SHARING_VIOLATION: return MoveError::InUse;
        case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return MoveError::TargetExists;
        case ERROR_BUFFER_OVERFLOW: case ERROR_FILENAME_EXCED_RANGE: return MoveError::PathTooLong;
        default: return MoveError::Unknown;
    }
}

// Errors that mean nothing is at the path.
bool meansMissing(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_BAD_NETPATH: case ERROR_INVALID_NAME:
            return true;
        default:
            return false;
    }
}

PathKind kindOfAttributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

// Symbolic links and junctions; other reparse points (placeholders of cloud
// files, deduplicated files) are ordinary files and folders.
bool isLinkReparseTag(DWORD tag) {
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

std::wstring searchPattern(const std::wstring& folder) {
    std::wstring pattern = folder;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    return pattern;
}

bool writeAll(HANDLE h, const char* p, size_t left) {
    while (left > 0) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        left -= written;
    }
    return true;
}

// Volume and file number of the path itself (a link is not followed).
bool fileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok != 0;
}

class Win32FileSystem final : public FileSystem {
public:
    const PathStyle& pathStyle() const override { return windowsPathStyle(); }

    // MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces a file:
    // no name is reserved, so nothing is noted.
    MoveError move(const std::wstring& from, const std::wstring& to, bool allowCopy,
                 const ReservationNote* /*note*/) override {
        if (MoveFileExW(from.c_str(), to.c_str(), allowCopy ? MOVEFILE_COPY_ALLOWED : 0)) return MoveError::Ok;
        return classifyMoveError(GetLastError());
    }

    PathKind status(const std::wstring& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            return meansMissing(GetLastError()) ? PathKind::Missing : PathKind::Unknown;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return kindOfAttributes(data.dwFileAttributes);

        // A link: open what it points to (no data access, so no sharing
        // conflict) and read the target's attributes.
        HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return meansMissing(GetLastError()) ? PathKind::Missing : PathKind::Unknown;
        BY_HANDLE_FILE_INFORMATION info;
        const BOOL ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        if (!ok) return PathKind::Unknown;
        return kindOfAttributes(info.dwFileAttributes);
    }

    bool listFolder(const std::wstring& folder, std::vector<FolderItem>& out) override {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW(searchPattern(folder).c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) {
            // An empty drive root has not even "." and "..".
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        }
        do {
            const wchar_t* n = found.cFileName;
            if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
            FolderItem item;
            item.name = n;
            item.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLinkReparseTag(found.dwReserved0);
            item.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !item.isLink;
            out.push_back(std::move(item));
        } while (FindNextFileW(h, &found));
        // Anything but the end of the listing is a folder read half-way.
        const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
        FindClose(h);
        return complete;
    }

    uint32_t processId() override { return static_cast<uint32_t>(GetCurrentProcessId()); }

    bool appendToFile(const std::wstring& path, const void* data, size_t size) override {
        // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then
        // refused below instead of writing wherever it points.
        HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CloseHandle(h);
            return false;
        }
        const bool ok = writeAll(h, static_cast<const char*>(data), size);
        CloseHandle(h);
        return ok;
    }

    bool writeWholeFile(const std::wstring& path, const void* data, size_t size) override {
        if (path.empty()) return false;
        // Written under a name of its own first: a crash while writing then
        // leaves the old file whole.
        const std::wstring part = path + L".part";
        HANDLE h = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        bool ok = GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                  writeAll(h, static_cast<const char*>(data), size) && FlushFileBuffers(h);
        CloseHandle(h);
        // WRITE_THROUGH: the call returns once the new name is on the disk.
        if (!ok || !MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(part.c_str());
            return false;
        }
        return true;
    }

    bool readWholeFile(const std::wstring& path, std::string& out) override {
        out.clear();
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        bool ok = GetFileInformationByHandle(h, &info) &&
                  !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
        char buffer[65536];
        while (ok) {
            DWORD got = 0;
            if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) ok = false;
            else if (got == 0) break;
            else out.append(buffer, got);
        }
        CloseHandle(h);
        if (!ok) out.clear();
        return ok;
    }

    bool removeFile(const std::wstring& path) override { return DeleteFileW(path.c_str()) != 0; }

    uint64_t acquireLock(const std::wstring& path, bool createNew) override {
        // Opened without sharing (delete aside, so the holder can remove it):
        // nobody else can open it while the handle lives, and Windows closes
        // the handle when the process ends, however it ends.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                               createNew ? CREATE_NEW : OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0;
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(h, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
            CloseHandle(h);
            return 0;
        }
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h));
    }

    void releaseLock(uint64_t lock) override {
        if (lock != 0) CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(lock)));
    }

    FileIdentity compareFiles(const std::wstring& a, const std::wstring& b) override {
        BY_HANDLE_FILE_INFORMATION ia, ib;
        if (!fileIdentity(a, ia) || !fileIdentity(b, ib)) return FileIdentity::Unknown;
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
                       ia.nFileIndexLow == ib.nFileIndexLow
                   ? FileIdentity::Same
                   : FileIdentity::Different;
    }

    int64_t fileSize(const std::wstring& path) override {
        BY_HANDLE_FILE_INFORMATION info;
        if (!fileIdentity(path, info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            return -1;
        return static_cast<int64_t>((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    }

    bool fileMark(const std::wstring& path, FileMark& stamp) override {
        stamp = FileMark{};
        BY_HANDLE_FILE_INFORMATION info;
        if (!fileIdentity(path, info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            return false;
        stamp = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                 static_cast<int64_t>((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow)};
        return true;
    }

    bool removeEmptyFile(const std::wstring& path) override {
        return fileSize(path) == 0 && DeleteFileW(path.c_str()) != 0;
    }

    // The volume's serial number and the folder's file index.
    bool folderIdentity(const std::wstring& folder, std::string& id) override {
        id.clear();
        BY_HANDLE_FILE_INFORMATION info;
        if (!fileIdentity(folder, info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "vol:%08lx:%08lx%08lx", static_cast<unsigned long>(info.dwVolumeSerialNumber),
                      static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
        id = buffer;
        return true;
    }
};

}  // namespace

FileSystem& platformFileSystem() {
    static Win32FileSystem fs;
    return fs;
}

namespace {

// %VARIABLE%\Tolvane, made when missing: a real folder, not a link planted
// to send what we keep elsewhere. Empty when there is none to be had.
std::wstring ownFolderUnder(const wchar_t* variable) {
    wchar_t base[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableW(variable, base, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return {};
    std::wstring folder(base, n);
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (folder.empty()) return {};
    folder += L"\\Tolvane";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return {};
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    return folder;
}

}  // namespace

std::wstring userStateFolder() { return ownFolderUnder(L"LOCALAPPDATA"); }

std::wstring userConfigFolder() { return ownFolderUnder(L"APPDATA"); }

}  // namespace zv
