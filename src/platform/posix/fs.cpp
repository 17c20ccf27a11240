// The file-system layer on POSIX systems. A rename never replaces a file:
// renameat2 with RENAME_NOREPLACE, or link + unlink where a file system
// refuses the flag.
#include "engine/fs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <dirent.h>

#include "engine/text.h"
#include "platform/posix/folders.h"

namespace zv {

namespace {

// Paths and names are nearly always ASCII, where UTF-16 units and UTF-8
// bytes are the same values: copied straight, into buffers kept per thread,
// since a run converts two paths per move. Anything else takes the general
// conversion, so the bytes are exactly those of wideToUtf8 / utf8ToWide.
const char* pathBytes(const std::wstring& path, std::string& out) {
    // Two plain loops without early exits, which the compiler vectorises.
    uint32_t high = 0;
    for (const wchar_t c : path) high |= static_cast<uint32_t>(c);
    if (high >= 0x80) {
        out = wideToUtf8(path);
        return out.c_str();
    }
    out.resize(path.size());
    char* bytes = out.data();
    for (size_t i = 0; i < path.size(); ++i) bytes[i] = static_cast<char>(path[i]);
    return out.c_str();
}

std::wstring nameFromBytes(const char* name) {
    const size_t length = std::strlen(name);
    std::wstring out(length, L'\0');
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x80) return utf8ToWide(std::string_view(name, length));
        out[i] = static_cast<wchar_t>(byte);
    }
    return out;
}

thread_local std::string fromBuffer, toBuffer;

// A listed name into a name set, without a string of its own when it is ASCII.
void addName(NameSet& names, const char* name) {
    thread_local std::wstring wide;
    const size_t length = std::strlen(name);
    wide.resize(length);
    unsigned high = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        high |= byte;
        wide[i] = static_cast<wchar_t>(byte);
    }
    if (high >= 0x80) wide = utf8ToWide(std::string_view(name, length));
    names.insert(wide);
}

// File systems whose lookups match a name's bytes exactly, unless a folder
// asks for case folding (ext4 and tmpfs can, per folder): there, a name that
// a complete listing lacks is a name a status query would not find either.
// Anything else (network, FUSE, FAT, overlays, XFS with its old ASCII case
// option) makes no promise.
constexpr unsigned long Ext4Magic = 0xEF53;  // ext2, ext3 and ext4
constexpr unsigned long TmpfsMagic = 0x01021994;
constexpr unsigned long BtrfsMagic = 0x9123683E;
constexpr long CasefoldFlag = 0x40000000;  // FS_CASEFOLD_FL

bool matchesNamesExactly(int folderFd) {
    struct statfs info;
    if (fstatfs(folderFd, &info) != 0) return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    if (type == BtrfsMagic) return true;
    if (type != Ext4Magic && type != TmpfsMagic) return false;
    long flags = 0;
    if (ioctl(folderFd, FS_IOC_GETFLAGS, &flags) != 0) return false;
    return (flags & CasefoldFlag) == 0;
}

MoveError classify(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: return MoveError::SourceMissing;
        case EACCES: case EPERM: case EROFS: return MoveError::AccessDenied;
        case EBUSY: case ETXTBSY: return MoveError::InUse;
        case EEXIST: case ENOTEMPTY: return MoveError::TargetExists;
        case ENAMETOOLONG: return MoveError::PathTooLong;
        default: return MoveError::Unknown;
    }
}

int renameNoReplace(const char* from, const char* to) {
#ifdef SYS_renameat2
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */));
#else
    errno = EINVAL;
    return -1;
#endif
}

// For file systems without RENAME_NOREPLACE: link() refuses an existing target.
int linkThenUnlink(const char* from, const char* to) {
    struct stat st;
    if (lstat(from, &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) {
        errno = EINVAL;  // folders cannot be hard-linked; nothing safe to do
        return -1;
    }
    if (link(from, to) != 0) return -1;
    if (unlink(from) != 0) {
        const int saved = errno;
        unlink(to);  // undo the link so the file keeps exactly one name
        errno = saved;
        return -1;
    }
    return 0;
}

// Errors of a file system that does not offer a call at all.
bool unsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EPERM; }

// Whether the path is still our empty reservation: the very file we made.
bool stillOurs(const char* path, const struct stat& mine) {
    struct stat now;
    return lstat(path, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino &&
           now.st_size == 0;
}

// For file systems with neither RENAME_NOREPLACE nor hard links (FAT and
// exFAT through FUSE): the target name is reserved by creating it, which
// fails when anything is there, and the file is renamed onto that
// reservation of ours, checked to be still ours right before. What another
// process puts at the name in the instant between the check and the rename
// is the only thing left unguarded; no call closes that on such a system.
//
// A process killed between the reservation and the rename leaves an empty
// file at `to`; the note, told before the reservation is made, is what lets
// recovery tell that file from one of the user's.
int renameOntoReservation(const char* from, const char* to, const ReservationNote* note, const std::wstring& fromPath,
                          const std::wstring& toPath) {
    struct stat st;
    if (lstat(from, &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Nothing at the name yet, or the reservation would fail anyway: no note for it.
    struct stat there;
    if (lstat(to, &there) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (note && *note && !(*note)(fromPath, toPath)) {
        errno = EIO;
        return -1;
    }
    const int fd = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat mine;
    const bool known = fstat(fd, &mine) == 0;
    close(fd);  // not open across the rename: FUSE would hide an open file instead of replacing it
    if (!known || !stillOurs(to, mine)) {
        if (known && stillOurs(to, mine)) unlink(to);
        errno = EEXIST;  // someone else's file is there now: leave it
        return -1;
    }
    if (rename(from, to) == 0) return 0;
    const int saved = errno;
    if (stillOurs(to, mine)) unlink(to);
    errno = saved;
    return -1;
}

constexpr unsigned long FuseMagic = 0x65735546;

bool writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The folder holding a path ("." for a bare name), for flushing a rename in it.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

class PosixFileSystem final : public FileSystem {
public:
    const PathStyle& pathStyle() const override { return posixPathStyle(); }

    MoveError move(const std::wstring& from, const std::wstring& to, bool /*allowCopy*/,
                 const ReservationNote* note) override {
        const char* f = pathBytes(from, fromBuffer);
        const char* t = pathBytes(to, toBuffer);
        if (renameNoReplace(f, t) == 0) return MoveError::Ok;
        int err = errno;
        if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
            if (linkThenUnlink(f, t) == 0) return MoveError::Ok;
            err = errno;
            if (unsupported(err)) {
                // The note may write a file of its own: the paths are made again.
                const std::string fromBytes = f, toBytes = t;
                if (renameOntoReservation(fromBytes.c_str(), toBytes.c_str(), note, from, to) == 0) return MoveError::Ok;
                err = errno;
                // Nothing else is left to try: say so rather than blame rights.
                if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) return MoveError::NoSafeMove;
            }
        }
        return classify(err);
    }

    PathKind status(const std::wstring& path) override {
        struct stat st;
        if (stat(pathBytes(path, fromBuffer), &st) != 0) {
            switch (errno) {
                case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP: return PathKind::Missing;
                default: return PathKind::Unknown;
            }
        }
        if (S_ISREG(st.st_mode)) return PathKind::File;
        if (S_ISDIR(st.st_mode)) return PathKind::Folder;
        return PathKind::Other;
    }

    bool listFolder(const std::wstring& folder, std::vector<FolderItem>& out) override {
        const std::string f = wideToUtf8(folder);
        const int fd = open(f.empty() ? "." : f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return false;
        }
        // readdir gives null at the end and on an error (a failing disk, a
        // file system that stops answering): only errno tells them apart, and
        // a folder read half-way must not pass for one without those names.
        const size_t before = out.size();
        errno = 0;
        while (dirent* d = readdir(dir)) {
            const char* n = d->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) {
                errno = 0;
                continue;
            }
            FolderItem item;
            item.name = nameFromBytes(n);
            unsigned char type = d->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    if (S_ISLNK(st.st_mode)) type = DT_LNK;
                    else if (S_ISDIR(st.st_mode)) type = DT_DIR;
                    else type = DT_REG;
                }
            }
            item.isLink = type == DT_LNK;
            item.isFolder = type == DT_DIR;
            out.push_back(std::move(item));
            errno = 0;
        }
        const bool complete = errno == 0;
        closedir(dir);
        if (!complete) out.resize(before);
        return complete;
    }

    bool listExactNames(const std::wstring& folder, NameSet& names) override {
        names.clear();
        const char* f = pathBytes(folder, fromBuffer);
        const int fd = open(*f ? f : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        if (!matchesNamesExactly(fd)) {
            close(fd);
            return false;
        }
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return false;
        }
        // readdir gives null at the end and on an error; only errno tells them apart.
        errno = 0;
        while (const dirent* d = readdir(dir)) {
            const char* n = d->d_name;
            if (!(n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))) addName(names, n);
            errno = 0;
        }
        const bool complete = errno == 0;
        closedir(dir);
        if (!complete) names.clear();
        return complete;
    }

    bool listingCovers(const std::wstring& name) const override {
        if (name.empty() || (name.size() <= 2 && (name == L"." || name == L".."))) return false;
        // A separator or NUL changes which entry is looked up; surrogates
        // (escaped bytes, lone halves) and values past 16 bits do not turn
        // into bytes one for one. One pass without early exits.
        uint32_t odd = 0;
        for (const wchar_t c : name) {
            const auto unit = static_cast<uint32_t>(c);
            odd |= static_cast<uint32_t>(unit == '/') | static_cast<uint32_t>(unit == 0) |
                   static_cast<uint32_t>(unit - 0xD800u < 0x800u) | static_cast<uint32_t>(unit > 0xFFFFu);
        }
        return odd == 0;
    }

    uint32_t processId() override {
        static const uint32_t pid = static_cast<uint32_t>(getpid());
        return pid;
    }

    bool appendToFile(const std::wstring& path, const void* data, size_t size) override {
        const int fd = openOwnFile(wideToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CREAT);
        if (fd < 0) return false;
        const bool ok = writeAll(fd, static_cast<const char*>(data), size);
        close(fd);
        return ok;
    }

    bool writeWholeFile(const std::wstring& path, const void* data, size_t size) override {
        const std::string target = wideToUtf8(path);
        if (target.empty()) return false;
        // Written under a name of its own first: a crash while writing then
        // leaves the old file whole.
        const std::string part = target + ".part";
        // Emptied only once it is known to be a file of ours.
        const int fd = openOwnFile(part.c_str(), O_WRONLY | O_CREAT);
        if (fd < 0) return false;
        bool ok = ftruncate(fd, 0) == 0 && writeAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
        ok = close(fd) == 0 && ok;
        // rename replaces a link at the target itself, never what it points to.
        if (!ok || rename(part.c_str(), target.c_str()) != 0) {
            unlink(part.c_str());
            return false;
        }
        return syncFolder(folderOf(target));
    }

    bool readWholeFile(const std::wstring& path, std::string& out) override {
        out.clear();
        const int fd = openOwnFile(wideToUtf8(path).c_str(), O_RDONLY);
        if (fd < 0) return false;
        char buffer[65536];
        bool ok = true;
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        if (!ok) out.clear();
        return ok;
    }

    bool removeFile(const std::wstring& path) override {
        // unlink removes a link itself and refuses a folder.
        return unlink(wideToUtf8(path).c_str()) == 0;
    }

    uint64_t acquireLock(const std::wstring& path, bool createNew) override {
        const int fd = openOwnFile(wideToUtf8(path).c_str(), O_RDWR | O_CREAT | (createNew ? O_EXCL : 0));
        if (fd < 0) return 0;
        // flock belongs to the open file, so the kernel drops it when the
        // process dies, whatever kills it; a pid could be anybody's by then.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return 0;
        }
        return static_cast<uint64_t>(fd) + 1;
    }

    void releaseLock(uint64_t lock) override {
        if (lock != 0) close(static_cast<int>(lock - 1));
    }

    FileIdentity compareFiles(const std::wstring& a, const std::wstring& b) override {
        struct stat sa, sb;
        const char* pa = pathBytes(a, fromBuffer);
        if (lstat(pa, &sa) != 0 || lstat(pathBytes(b, toBuffer), &sb) != 0) return FileIdentity::Unknown;
        if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return FileIdentity::Same;
        if (sa.st_dev != sb.st_dev) return FileIdentity::Different;
        // A FUSE file system may number each name of one file apart (and
        // count its links as one): there two names that agree in every other
        // respect, to the nanosecond, may well be one file.
        struct statfs info;
        const bool fuse = statfs(pa, &info) == 0 && static_cast<unsigned long>(info.f_type) == FuseMagic;
        const bool alike = S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) && sa.st_size == sb.st_size &&
                           sa.st_mtim.tv_sec == sb.st_mtim.tv_sec && sa.st_mtim.tv_nsec == sb.st_mtim.tv_nsec;
        return fuse && alike ? FileIdentity::Unknown : FileIdentity::Different;
    }

    int64_t fileSize(const std::wstring& path) override {
        struct stat st;
        if (lstat(pathBytes(path, fromBuffer), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        return static_cast<int64_t>(st.st_size);
    }

    bool fileMark(const std::wstring& path, FileMark& stamp) override {
        stamp = FileMark{};
        struct stat st;
        if (lstat(pathBytes(path, fromBuffer), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        stamp = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size)};
        return true;
    }

    bool removeEmptyFile(const std::wstring& path) override {
        const char* p = pathBytes(path, fromBuffer);
        struct stat st;
        return lstat(p, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && unlink(p) == 0;
    }

    bool folderIdentity(const std::wstring& folder, std::string& id) override {
        id.clear();
        const char* f = pathBytes(folder, fromBuffer);
        struct stat st;
        struct statfs info;
        if (stat(*f ? f : ".", &st) != 0 || !S_ISDIR(st.st_mode) || statfs(*f ? f : ".", &info) != 0) return false;
        // The volume by the id its file system derives from the volume itself
        // (ext4, btrfs and xfs from their UUID), which stays when the volume
        // is mounted again elsewhere; where there is none (FUSE, tmpfs) by the
        // device number, which a remount may change. Then the folder's number.
        // A FUSE volume mounted again is taken for another one: its entries
        // stay, named at each start, rather than risk a card swap.
        int fsid[2];
        static_assert(sizeof fsid == sizeof info.f_fsid, "two ints");
        std::memcpy(fsid, &info.f_fsid, sizeof fsid);
        char buffer[96];
        if (static_cast<unsigned long>(info.f_type) == FuseMagic)
            // FUSE numbers a folder anew each time it is looked up, unless its
            // program passes numbers of its own: only the mount is known.
            std::snprintf(buffer, sizeof buffer, "fuse:%llx", static_cast<unsigned long long>(st.st_dev));
        else if (fsid[0] != 0 || fsid[1] != 0)
            std::snprintf(buffer, sizeof buffer, "fsid:%08x%08x:%llu", unsigned(fsid[0]), unsigned(fsid[1]),
                          static_cast<unsigned long long>(st.st_ino));
        else
            std::snprintf(buffer, sizeof buffer, "dev:%llx:%llu", static_cast<unsigned long long>(st.st_dev),
                          static_cast<unsigned long long>(st.st_ino));
        id = buffer;
        return true;
    }
};

}  // namespace

FileSystem& platformFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace zv
