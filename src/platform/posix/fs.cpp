// The file-system layer on POSIX systems. A rename never replaces a file:
// renameat2 with RENAME_NOREPLACE, or link + unlink where a file system
// refuses the flag.
#include "engine/fs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <dirent.h>

#include "engine/text.h"

namespace zv {

namespace {

int32_t classify(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: return SourceMissing;
        case EACCES: case EPERM: case EROFS: return AccessDenied;
        case EBUSY: case ETXTBSY: return InUse;
        case EEXIST: case ENOTEMPTY: return TargetExists;
        case ENAMETOOLONG: return PathTooLong;
        default: return Unknown;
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

class PosixFileSystem final : public FileSystem {
public:
    const PathStyle& pathStyle() const override { return posixPathStyle(); }

    int32_t move(const std::wstring& from, const std::wstring& to, bool /*allowCopy*/) override {
        const std::string f = wideToUtf8(from);
        const std::string t = wideToUtf8(to);
        if (renameNoReplace(f.c_str(), t.c_str()) == 0) return MoveOk;
        int err = errno;
        if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
            if (linkThenUnlink(f.c_str(), t.c_str()) == 0) return MoveOk;
            err = errno;
        }
        return classify(err);
    }

    PathKind status(const std::wstring& path) override {
        struct stat st;
        if (stat(wideToUtf8(path).c_str(), &st) != 0) {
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
        while (dirent* d = readdir(dir)) {
            const char* n = d->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
            FolderItem item;
            item.name = utf8ToWide(n);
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
        }
        closedir(dir);
        return true;
    }

    uint32_t processId() override {
        static const uint32_t pid = static_cast<uint32_t>(getpid());
        return pid;
    }

    bool appendToFile(const std::wstring& path, const void* data, size_t size) override {
        const int fd = open(wideToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        const char* p = static_cast<const char*>(data);
        size_t left = size;
        bool ok = true;
        while (left > 0) {
            const ssize_t n = write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        close(fd);
        return ok;
    }
};

}  // namespace

FileSystem& platformFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace zv
