// The one fake file system of the tests: every call goes to a real one
// (usually the platform's, over a temporary folder), except what a test
// scripts, and the calls are counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/fs.h"

namespace zv::test {

class ScriptedFileSystem : public FileSystem {
public:
    explicit ScriptedFileSystem(FileSystem& inner) : inner(inner) {}

    // ---- the fault script ------------------------------------------------
    // Asked before every move with the 1-based number of the move; a value
    // makes the move fail with that error instead of reaching the disk.
    std::function<std::optional<MoveError>(int, const std::wstring&, const std::wstring&)> moveFault;
    // True makes the removal of that path fail without reaching the disk.
    std::function<bool(const std::wstring&)> removeFault;
    // True makes writing that whole file fail without reaching the disk.
    std::function<bool(const std::wstring&)> writeFault;
    // A listing that replaces the real one of this exact folder.
    std::map<std::wstring, std::vector<FolderItem>> listings;
    // Answers in place of the real file numbers, for file systems that
    // cannot tell two names of one file from two files.
    std::function<FileIdentity(const std::wstring&, const std::wstring&)> identities;
    // Identities given to folders in place of the real ones (another volume
    // mounted at the same place).
    std::map<std::wstring, std::string> folderIds;
    // Folders whose listing cannot be read, paths whose status cannot be read.
    std::set<std::wstring> unlistable;
    std::set<std::wstring> unknownStatus;
    // True: a folder is listed for many existence tests at once where the
    // inner file system offers that. False (the default): every existence
    // test is a status query.
    bool exactListings = false;

    // ---- what was asked ----------------------------------------------------
    int moves = 0;
    int listingsRead = 0;
    int exactListingsRead = 0;
    std::atomic<int> statusQueries = 0;  // a folder walk asks from several threads
    std::vector<std::wstring> listed;  // every folder asked for, in order

    const PathStyle& pathStyle() const override { return inner.pathStyle(); }
    MoveError move(const std::wstring& from, const std::wstring& to, bool allowCopy,
                 const ReservationNote* note = nullptr) override {
        ++moves;
        if (moveFault)
            if (auto error = moveFault(moves, from, to)) return *error;
        return inner.move(from, to, allowCopy, note);
    }
    PathKind status(const std::wstring& path) override {
        ++statusQueries;
        return unknownStatus.count(path) ? PathKind::Unknown : inner.status(path);
    }
    bool listFolder(const std::wstring& folder, std::vector<FolderItem>& out) override {
        ++listingsRead;
        listed.push_back(folder);
        if (unlistable.count(folder)) return false;
        auto it = listings.find(folder);
        if (it == listings.end()) return inner.listFolder(folder, out);
        out.insert(out.end(), it->second.begin(), it->second.end());
        return true;
    }
    uint32_t processId() override { return inner.processId(); }
    bool appendToFile(const std::wstring& path, const void* data, size_t size) override {
        return inner.appendToFile(path, data, size);
    }
    bool listExactNames(const std::wstring& folder, NameSet& names) override {
        ++exactListingsRead;
        return exactListings && inner.listExactNames(folder, names);
    }
    bool listingCovers(const std::wstring& name) const override {
        return exactListings && inner.listingCovers(name);
    }
    bool writeWholeFile(const std::wstring& path, const void* data, size_t size) override {
        if (writeFault && writeFault(path)) return false;
        return inner.writeWholeFile(path, data, size);
    }
    bool readWholeFile(const std::wstring& path, std::string& out) override { return inner.readWholeFile(path, out); }
    bool removeFile(const std::wstring& path) override {
        if (removeFault && removeFault(path)) return false;
        return inner.removeFile(path);
    }
    uint64_t acquireLock(const std::wstring& path, bool createNew) override {
        return inner.acquireLock(path, createNew);
    }
    void releaseLock(uint64_t lock) override { inner.releaseLock(lock); }
    FileIdentity compareFiles(const std::wstring& a, const std::wstring& b) override {
        if (identities) return identities(a, b);
        return inner.compareFiles(a, b);
    }
    int64_t fileSize(const std::wstring& path) override { return inner.fileSize(path); }
    bool fileMark(const std::wstring& path, FileMark& mark) override { return inner.fileMark(path, mark); }
    bool removeEmptyFile(const std::wstring& path) override {
        if (removeFault && removeFault(path)) return false;
        return inner.removeEmptyFile(path);
    }
    bool folderIdentity(const std::wstring& folder, std::string& id) override {
        if (auto it = folderIds.find(folder); it != folderIds.end()) {
            id = it->second;
            return !id.empty();
        }
        return inner.folderIdentity(folder, id);
    }

private:
    FileSystem& inner;
};

}  // namespace zv::test
