/* A small FUSE file system for tests: every call passes through to a backing
 * folder, and on request it misbehaves the way some real file systems do.
 *
 *   tolvane_test_fuse [--links-as-copies] [--readdir-fail-flag FILE]
 *                     [--delay-us N] [FUSE OPTION...] BACKING MOUNTPOINT
 *
 * Always, as FUSE FAT: rename refuses every flag (RENAME_NOREPLACE included)
 * with EINVAL, so a program must fall back to link + unlink or to its own
 * way. (The kernel still answers EEXIST itself when the target is there.)
 *
 * --links-as-copies   link() works on the backing folder, but every name
 *                     reports an inode number of its own and a link count
 *                     of 1, so two names of one file look like two files.
 * --readdir-fail-flag FILE
 *                     while FILE exists, listing any folder fails with EIO.
 * --delay-us N        getattr and readdir sleep N microseconds first: a
 *                     slow disk.
 *
 * It mounts and goes into the background like any FUSE program (-f keeps it
 * in the foreground, -d prints every call); `fusermount3 -u MOUNTPOINT`
 * unmounts it. Nothing is cached by the kernel, so every change made on the
 * backing folder behind its back, and every flag, is seen at once. A removed
 * name goes at once even while the file is open (reads and writes through
 * the open file go on; only a stat of it fails, with ESTALE).
 */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

static struct {
    int backing;             /* the backing folder, opened before going to the background */
    int links_as_copies;
    char* readdir_fail_flag; /* absolute path, or NULL */
    useconds_t delay_us;
} opt = {.backing = -1};

/* A FUSE path ("/", "/a/b") as a path relative to the backing folder. */
static const char* rel(const char* path) {
    while (*path == '/') ++path;
    return *path ? path : ".";
}

static void slow_down(void) {
    if (opt.delay_us) usleep(opt.delay_us);
}

static void* tf_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    (void)conn;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    /* Without use_ino the inode number a name reports is libfuse's node id,
     * which is one per path: exactly the lie --links-as-copies wants. */
    cfg->use_ino = !opt.links_as_copies;
    /* Unlinked files go at once (no .fuse_hidden names left in folders);
     * open ones keep working through their descriptor. */
    cfg->hard_remove = 1;
    cfg->nullpath_ok = 1;
    return NULL;
}

static void fix_stat(struct stat* st) {
    if (opt.links_as_copies && !S_ISDIR(st->st_mode)) st->st_nlink = 1;
}

static int tf_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    slow_down();
    const int r = fi ? fstat((int)fi->fh, st) : fstatat(opt.backing, rel(path), st, AT_SYMLINK_NOFOLLOW);
    if (r != 0) return -errno;
    fix_stat(st);
    return 0;
}

/* Folders are opened once and listed through their descriptor: with
 * nullpath_ok, libfuse gives readdir, fsyncdir and releasedir no path. */
static int tf_opendir(const char* path, struct fuse_file_info* fi) {
    const int fd = openat(opt.backing, rel(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int tf_readdir(const char* path, void* buf, fuse_fill_dir_t filler, off_t offset, struct fuse_file_info* fi,
                      enum fuse_readdir_flags flags) {
    (void)path, (void)offset, (void)flags;
    slow_down();
    if (opt.readdir_fail_flag && access(opt.readdir_fail_flag, F_OK) == 0) return -EIO;
    /* The whole folder in one go (offsets 0): libfuse keeps the entries. */
    const int fd = dup((int)fi->fh);
    if (fd < 0) return -errno;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int err = errno;
        close(fd);
        return -err;
    }
    rewinddir(dir);
    errno = 0;
    for (struct dirent* d; (d = readdir(dir)) != NULL; errno = 0) {
        struct stat st = {0};
        st.st_ino = d->d_ino;
        st.st_mode = (mode_t)(DTTOIF(d->d_type));
        if (filler(buf, d->d_name, &st, 0, 0)) break;
    }
    const int err = errno;
    closedir(dir);
    return -err;
}

static int tf_releasedir(const char* path, struct fuse_file_info* fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int tf_open(const char* path, struct fuse_file_info* fi) {
    const int fd = openat(opt.backing, rel(path), fi->flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int tf_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
    const int fd = openat(opt.backing, rel(path), fi->flags | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int tf_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    (void)path;
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int tf_write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    (void)path;
    const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int tf_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
    if (fi) return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
    const int fd = openat(opt.backing, rel(path), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -errno;
    const int r = ftruncate(fd, size) == 0 ? 0 : -errno;
    close(fd);
    return r;
}

static int tf_release(const char* path, struct fuse_file_info* fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int tf_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
    (void)path;
    return (datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh)) == 0 ? 0 : -errno;
}

static int tf_fsyncdir(const char* path, int datasync, struct fuse_file_info* fi) {
    (void)path;
    return (datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh)) == 0 ? 0 : -errno;
}

static int tf_unlink(const char* path) {
    return unlinkat(opt.backing, rel(path), 0) == 0 ? 0 : -errno;
}

static int tf_mkdir(const char* path, mode_t mode) {
    return mkdirat(opt.backing, rel(path), mode) == 0 ? 0 : -errno;
}

static int tf_rmdir(const char* path) {
    return unlinkat(opt.backing, rel(path), AT_REMOVEDIR) == 0 ? 0 : -errno;
}

static int tf_rename(const char* from, const char* to, unsigned int flags) {
    if (flags) return -EINVAL;  /* as FUSE FAT: no RENAME_NOREPLACE, no RENAME_EXCHANGE */
    return renameat(opt.backing, rel(from), opt.backing, rel(to)) == 0 ? 0 : -errno;
}

static int tf_link(const char* from, const char* to) {
    return linkat(opt.backing, rel(from), opt.backing, rel(to), 0) == 0 ? 0 : -errno;
}

static int tf_symlink(const char* target, const char* path) {
    return symlinkat(target, opt.backing, rel(path)) == 0 ? 0 : -errno;
}

static int tf_readlink(const char* path, char* buf, size_t size) {
    const ssize_t n = readlinkat(opt.backing, rel(path), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = 0;
    return 0;
}

static int tf_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
    if (fi) return futimens((int)fi->fh, tv) == 0 ? 0 : -errno;
    return utimensat(opt.backing, rel(path), tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int tf_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
    if (fi) return fchmod((int)fi->fh, mode) == 0 ? 0 : -errno;
    return fchmodat(opt.backing, rel(path), mode, 0) == 0 ? 0 : -errno;
}

static int tf_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
    if (fi) return fchown((int)fi->fh, uid, gid) == 0 ? 0 : -errno;
    return fchownat(opt.backing, rel(path), uid, gid, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int tf_statfs(const char* path, struct statvfs* st) {
    (void)path;
    return fstatvfs(opt.backing, st) == 0 ? 0 : -errno;
}

static const struct fuse_operations ops = {
    .init = tf_init,
    .getattr = tf_getattr,
    .opendir = tf_opendir,
    .readdir = tf_readdir,
    .releasedir = tf_releasedir,
    .open = tf_open,
    .create = tf_create,
    .read = tf_read,
    .write = tf_write,
    .truncate = tf_truncate,
    .release = tf_release,
    .fsync = tf_fsync,
    .fsyncdir = tf_fsyncdir,
    .unlink = tf_unlink,
    .mkdir = tf_mkdir,
    .rmdir = tf_rmdir,
    .rename = tf_rename,
    .link = tf_link,
    .symlink = tf_symlink,
    .readlink = tf_readlink,
    .utimens = tf_utimens,
    .chmod = tf_chmod,
    .chown = tf_chown,
    .statfs = tf_statfs,
};

static int usage(void) {
    fprintf(stderr,
            "usage: tolvane_test_fuse [--links-as-copies] [--readdir-fail-flag FILE] [--delay-us N]"
            " [FUSE OPTION...] BACKING MOUNTPOINT\n");
    return 2;
}

/* FILE as an absolute path (it need not exist): the daemon changes to /. */
static char* absolute(const char* file) {
    if (file[0] == '/') return strdup(file);
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return NULL;
    char* out = malloc(strlen(cwd) + strlen(file) + 2);
    if (out) sprintf(out, "%s/%s", cwd, file);
    return out;
}

int main(int argc, char* argv[]) {
    /* Our options first; any other option goes to FUSE; then the two folders. */
    char** fuse_argv = calloc((size_t)argc + 8, sizeof *fuse_argv);
    int fuse_argc = 0;
    fuse_argv[fuse_argc++] = argv[0];
    const char* folders[2];
    int nfolders = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--links-as-copies") == 0) {
            opt.links_as_copies = 1;
        } else if (strcmp(a, "--readdir-fail-flag") == 0 && i + 1 < argc) {
            opt.readdir_fail_flag = absolute(argv[++i]);
        } else if (strcmp(a, "--delay-us") == 0 && i + 1 < argc) {
            opt.delay_us = (useconds_t)strtoul(argv[++i], NULL, 10);
        } else if (strcmp(a, "-o") == 0 && i + 1 < argc) {
            fuse_argv[fuse_argc++] = argv[i++];
            fuse_argv[fuse_argc++] = argv[i];
        } else if (a[0] == '-') {
            fuse_argv[fuse_argc++] = argv[i];
        } else if (nfolders < 2) {
            folders[nfolders++] = a;
        } else {
            return usage();
        }
    }
    if (nfolders != 2) return usage();
    opt.backing = open(folders[0], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opt.backing < 0) {
        fprintf(stderr, "tolvane_test_fuse: %s: %s\n", folders[0], strerror(errno));
        return 1;
    }
    /* The kernel checks permissions from the modes we report; one thread
     * answers every call in turn, as a slow disk would. */
    fuse_argv[fuse_argc++] = "-o";
    fuse_argv[fuse_argc++] = "default_permissions,fsname=tolvane_test_fuse,subtype=tolvane_test";
    fuse_argv[fuse_argc++] = "-s";
    fuse_argv[fuse_argc++] = (char*)folders[1];
    return fuse_main(fuse_argc, fuse_argv, &ops, NULL);
}
