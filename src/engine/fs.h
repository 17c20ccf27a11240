// The one door from the engine (and the file list) to the disk. Each platform
// implements it; tests may wrap a real one to inject faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text.h"

namespace zv {

// Move error classes, with the codes the error texts are keyed by.
enum class MoveError : int32_t {
    Ok = 0,
    InvalidName = 1,
    SameName = 2,
    TargetExists = 3,
    InUse = 4,
    AccessDenied = 5,
    PathTooLong = 6,
    SourceMissing = 7,
    NoSafeMove = 8,  // the file system offers no move that never replaces a file
    Unknown = 99,
};

enum class PathKind {
    Missing,  // nothing is there (not found, bad path)
    File,     // a regular file
    Folder,
    Other,    // a device, socket, pipe and the like
    Unknown,  // the status could not be read
};

struct FolderItem {
    std::wstring name;
    bool isLink = false;    // a symbolic link (or junction); its target is not looked at
    bool isFolder = false;  // a real folder, not a link to one
};

// How paths are spelled on a platform: passed around as data so both
// platforms' rules can be tested on either.
struct PathStyle {
    std::wstring separators;  // every character that separates path components
    wchar_t preferred;        // the one put between a folder and a name
    bool driveRoots;          // "C:" and "\\server" style roots exist
    // The longest name a folder takes: 255 UTF-8 bytes on Linux, 255 UTF-16
    // units on Windows.
    bool namesCountBytes = false;
    uint32_t longestName = 255;
    // The longest whole path the system calls take (0: none the program meets).
    uint32_t longestPath = 0;
};

const PathStyle& posixPathStyle();
const PathStyle& windowsPathStyle();

// An open-addressing hash table: linear probing over a power-of-two number
// of slots, never more than half of them used. What a slot holds and how
// keys compare is its user's: a Slot has `uint64_t hash` and
// `bool empty() const`, and a default Slot is empty. The slot keeps its key's
// hash, so growing never hashes a key again and a probe compares keys only
// where the hashes match.
template <typename Slot>
class ProbedSlots {
public:
    void clear() {
        slots.clear();
        count = 0;
    }
    size_t size() const { return count; }

    // Room for `keys` keys without growing.
    void reserve(size_t keys) {
        size_t size = 64;
        while (size < keys * 2) size *= 2;
        if (size > slots.size()) rehash(size);
    }

    // The slot of the key of hash h that `same(slot)` accepts, or null.
    template <typename Same>
    const Slot* find(uint64_t h, Same same) const {
        if (slots.empty()) return nullptr;
        const Slot& s = slots[locate(h, same)];
        return s.empty() ? nullptr : &s;
    }
    template <typename Same>
    Slot* find(uint64_t h, Same same) {
        return const_cast<Slot*>(static_cast<const ProbedSlots*>(this)->find(h, same));
    }

    // The key's slot and false when it is there. Otherwise an empty slot with
    // only the hash set, and true: the caller fills it in before anything
    // else is asked of the table.
    template <typename Same>
    std::pair<Slot*, bool> insert(uint64_t h, Same same) {
        if ((count + 1) * 2 > slots.size()) rehash(slots.empty() ? 64 : slots.size() * 2);
        Slot& s = slots[locate(h, same)];
        if (!s.empty()) return {&s, false};
        s.hash = h;
        ++count;
        return {&s, true};
    }

    // Empties a slot that find gave. The keys after it in its run move back
    // where that keeps them reachable, so no probe ever stops short.
    void erase(Slot* slot) {
        const size_t mask = slots.size() - 1;
        size_t hole = static_cast<size_t>(slot - slots.data());
        for (size_t i = (hole + 1) & mask; !slots[i].empty(); i = (i + 1) & mask) {
            const size_t home = static_cast<size_t>(slots[i].hash) & mask;
            // Stays where its home lies after the hole, cyclically, up to i.
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (stays) continue;
            slots[hole] = slots[i];
            hole = i;
        }
        slots[hole] = Slot{};
        --count;
    }

    template <typename Visit>
    void forEach(Visit visit) const {
        for (const Slot& s : slots)
            if (!s.empty()) visit(s);
    }

private:
    // The slot holding the key, or the empty slot where it would go.
    template <typename Same>
    size_t locate(uint64_t h, Same& same) const {
        const size_t mask = slots.size() - 1;
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (s.empty() || (s.hash == h && same(s))) return i;
        }
    }
    void rehash(size_t size) {
        std::vector<Slot> old = std::move(slots);
        slots.assign(size, Slot{});
        const size_t mask = size - 1;
        for (const Slot& s : old) {
            if (s.empty()) continue;
            size_t i = static_cast<size_t>(s.hash) & mask;
            while (!slots[i].empty()) i = (i + 1) & mask;
            slots[i] = s;
        }
    }

    std::vector<Slot> slots;
    size_t count = 0;
};

// The names of one folder, for many "is it there?" questions: kept back to
// back in one buffer with an open-addressing table over them, so that a
// folder of 100 000 names costs a few allocations, not 200 000. Names are
// matched code for code.
class NameSet {
    static constexpr size_t Empty = ~size_t(0);
    struct Slot {
        uint64_t hash = 0;
        size_t offset = 0;
        size_t length = Empty;
        bool empty() const { return length == Empty; }
    };
    // A slot holds the name when its text is the name's, code for code.
    struct Same {
        const std::wstring& text;
        std::wstring_view name;
        bool operator()(const Slot& s) const {
            return s.length == name.size() && text.compare(s.offset, s.length, name) == 0;
        }
    };

public:
    void clear() {
        text.clear();
        table.clear();
    }
    size_t size() const { return table.size(); }

    void insert(std::wstring_view name) {
        auto [slot, added] = table.insert(fnv1a(name), Same{text, name});
        if (!added) return;
        slot->offset = text.size();
        slot->length = name.size();
        text.append(name);
    }
    bool contains(std::wstring_view name) const { return table.find(fnv1a(name), Same{text, name}) != nullptr; }
    // The name's text stays in the buffer until clear: erasing is rare.
    void erase(std::wstring_view name) {
        if (Slot* slot = table.find(fnv1a(name), Same{text, name})) table.erase(slot);
    }

    // Every name, in no particular order.
    template <typename Visit>
    void forEach(Visit visit) const {
        table.forEach([&](const Slot& s) { visit(std::wstring_view(text).substr(s.offset, s.length)); });
    }

private:
    std::wstring text;
    ProbedSlots<Slot> table;
};

// Told of a name about to be made as an empty file that holds the place of a
// move (on file systems with neither a no-replace rename nor links), before
// it is made, with the move's two paths. False: the name is not made and the
// move fails. The run's journal keeps these, so that a crash between the
// reservation and the rename leaves nothing it cannot recognise.
using ReservationNote = std::function<bool(const std::wstring& from, const std::wstring& to)>;

// Whether two paths name one file, as far as the file system can tell.
enum class FileIdentity {
    Same,       // one file: same device and file number
    Different,  // two files
    Unknown,    // either is missing or unreadable, or the numbers cannot be trusted
                // (a file system that numbers each name of a linked file apart)
};

// What tells one file apart from any other, as a run left it: the volume,
// the file's own number there (inode; on Windows the file ID) and its size.
struct FileMark {
    uint64_t volume = 0;
    uint64_t file = 0;
    int64_t size = -1;
    bool known() const { return size >= 0; }
    bool operator==(const FileMark&) const = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual const PathStyle& pathStyle() const = 0;

    // Renames `from` to `to` in one step, never replacing an existing `to`.
    // allowCopy permits a move across volumes (undo). A move that has to
    // reserve the name first tells `note` (when given) beforehand. Returns a
    // MoveError.
    virtual MoveError move(const std::wstring& from, const std::wstring& to, bool allowCopy,
                         const ReservationNote* note = nullptr) = 0;

    // Status of a path, following links. May be asked from several threads
    // at once (a folder walk does).
    virtual PathKind status(const std::wstring& path) = 0;

    // Every entry of a folder except "." and "..", in the order the file
    // system returns them. False when it cannot be read to its end (a folder
    // that fails half-way is not an empty one).
    virtual bool listFolder(const std::wstring& folder, std::vector<FolderItem>& out) = 0;

    // One number for the whole life of the process.
    virtual uint32_t processId() = 0;

    // Appends the bytes at the end of the file, creating it when missing.
    // Never follows a link at the last component. False on any failure.
    virtual bool appendToFile(const std::wstring& path, const void* data, size_t size) = 0;

    // ---- many existence tests in one folder, answered from one listing ----
    // Fills `names` with every name in the folder and returns true only when
    // a name that is not listed is certain to have nothing there, exactly as
    // `status` would say: the listing was read to its end, and the folder's
    // file system matches names code for code (no case folding, no
    // normalisation). False (names empty) when it cannot promise that.
    virtual bool listExactNames(const std::wstring& /*folder*/, NameSet& /*names*/) {
        return false;
    }
    // True when such a listing speaks for `name`: one plain component that
    // reaches the disk spelled exactly as it is listed. For any other name
    // ask `status`.
    virtual bool listingCovers(const std::wstring& /*name*/) const { return false; }

    // ---- the program's own small state files, never the user's ----------
    // A file system that keeps no state files answers false to each.

    // Replaces the whole file by the bytes in one step: written beside it,
    // flushed to the disk, put in its place, and the folder flushed too, so
    // after a crash the file holds the old bytes or the new ones, never a mix.
    // Never through a link at the last component. False on any failure.
    virtual bool writeWholeFile(const std::wstring& /*path*/, const void* /*data*/, size_t /*size*/) { return false; }
    // Every byte of a regular file, not through a link at the last component.
    // False (out empty) when it cannot be read.
    virtual bool readWholeFile(const std::wstring& /*path*/, std::string& /*out*/) { return false; }
    // Deletes one file (never a folder; a link itself, not what it points to).
    // False when nothing was deleted.
    virtual bool removeFile(const std::wstring& /*path*/) { return false; }

    // An exclusive lock on a small file of ours (made when missing; with
    // createNew, only when nothing is at the path), held until released or
    // until the process ends, however it ends. 0 when another process holds
    // it or it cannot be made. The file itself stays; remove it while holding
    // the lock, then release.
    virtual uint64_t acquireLock(const std::wstring& /*path*/, bool /*createNew*/) { return 0; }
    virtual void releaseLock(uint64_t /*lock*/) {}

    // Whether both paths are names of one file (not through a link at the
    // last component). Unknown unless the file system can say.
    virtual FileIdentity compareFiles(const std::wstring& /*a*/, const std::wstring& /*b*/) {
        return FileIdentity::Unknown;
    }
    bool sameFile(const std::wstring& a, const std::wstring& b) { return compareFiles(a, b) == FileIdentity::Same; }

    // Size in bytes of a regular file (not through a link at the last
    // component); -1 for anything else or when it cannot be read.
    virtual int64_t fileSize(const std::wstring& /*path*/) { return -1; }
    // Deletes a regular file only while it is empty. False when nothing was deleted.
    virtual bool removeEmptyFile(const std::wstring& /*path*/) { return false; }

    // The stamp of a regular file, not through a link at the last component.
    // False (stamp unknown) for anything else or when it cannot be read.
    virtual bool fileMark(const std::wstring& /*path*/, FileMark& stamp) {
        stamp = FileMark{};
        return false;
    }

    // Bytes that tell this folder apart from any other that may later be
    // found at the same path (another volume mounted there, the folder
    // replaced): the volume and the folder's own number. False (id empty)
    // when it cannot be read.
    virtual bool folderIdentity(const std::wstring& /*folder*/, std::string& id) {
        id.clear();
        return false;
    }
};

// The implementation of the platform the program was built for.
FileSystem& platformFileSystem();

// The per-user folder where the program keeps its own state, made (private
// to the user) when missing: $XDG_STATE_HOME/tolvane or
// ~/.local/state/tolvane on Linux, %LOCALAPPDATA%\Tolvane on Windows.
// Empty when there is none or it is not safely ours.
std::wstring userStateFolder();

// The per-user folder of the program's settings and rule sets, made when
// missing: $XDG_CONFIG_HOME/tolvane or ~/.config/tolvane on Linux,
// %APPDATA%\Tolvane on Windows. Empty when there is none or it cannot be made.
std::wstring userConfigFolder();

// Folder part of a full path (empty when there is none).
std::wstring parentPath(const std::wstring& path, const PathStyle& style);
// folder + separator + name; no separator when the folder already ends in one.
std::wstring joinPath(const std::wstring& folder, const std::wstring& name, const PathStyle& style);
// The file-name component: what follows the last separator after the root.
// (fileNameQuick in naming.h gives the same answer by a shorter road, for the
// passes over a whole list.)
std::wstring fileNameOf(const std::wstring& path, const PathStyle& style);

}  // namespace zv
