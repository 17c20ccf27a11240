/* Preloaded into the program by the fault table: makes one chosen call fail,
 * lie or end the process, the way a full disk, a flaky FUSE file system or a
 * power cut would, and can make a file system look as if it had neither
 * RENAME_NOREPLACE nor hard links.
 *
 *   FAULT_OP      renameat2 | link | unlink | fsync | rename | write
 *   FAULT_N       the Nth call of that kind (counting only matching ones) is hit
 *   FAULT_TIMES   how many calls from the Nth on are hit (default 1; 0: all)
 *   FAULT_ACTION  fail (errno, nothing done) | kill (SIGKILL before the call)
 *                 | kill-after (SIGKILL once the call is done) | lie (the
 *                 call is done, then reported failed)
 *   FAULT_ERRNO   errno of a failure (default EIO)
 *   FAULT_MATCH   only calls on a path (or, for write/fsync, an open file)
 *                 containing this text count
 *   NO_RENAMEAT2  renameat2 always answers EINVAL, as FUSE FAT does
 *   NO_LINK       link always answers EPERM, as FUSE FAT does
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static long seen;

static int env_int(const char* name, int fallback) {
    const char* v = getenv(name);
    return v && *v ? atoi(v) : fallback;
}

static int op_is(const char* op) {
    const char* v = getenv("FAULT_OP");
    return v && strcmp(v, op) == 0;
}

static int path_matches(const char* path) {
    const char* m = getenv("FAULT_MATCH");
    return !m || !*m || (path && strstr(path, m));
}

static int fd_matches(int fd) {
    const char* m = getenv("FAULT_MATCH");
    if (!m || !*m) return 1;
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n < 0) return 0;
    target[n] = 0;
    return strstr(target, m) != NULL;
}

/* What to do with this call: 0 nothing, else the action's first letter. */
static char hit(void) {
    const long n = ++seen;
    const int first = env_int("FAULT_N", 1);
    const int times = env_int("FAULT_TIMES", 1);
    if (n < first || (times > 0 && n >= first + times)) return 0;
    const char* a = getenv("FAULT_ACTION");
    if (!a || strcmp(a, "fail") == 0) return 'f';
    if (strcmp(a, "kill") == 0) return 'k';
    if (strcmp(a, "kill-after") == 0) return 'a';
    if (strcmp(a, "lie") == 0) return 'l';
    return 0;
}

/* Runs the real call unless the fault says otherwise. */
#define WITH_FAULT(matches, real_call)                          \
    do {                                                        \
        const char action = (matches) ? hit() : 0;             \
        if (action == 'k') kill(getpid(), SIGKILL);             \
        if (action == 'f') {                                    \
            errno = env_int("FAULT_ERRNO", EIO);                \
            return -1;                                          \
        }                                                       \
        const long result = (real_call);                        \
        if (action == 'a') kill(getpid(), SIGKILL);             \
        if (action == 'l' && result >= 0) {                     \
            errno = env_int("FAULT_ERRNO", EIO);                \
            return -1;                                          \
        }                                                       \
        return result;                                          \
    } while (0)

#define REAL(type, name) static type real_##name; if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

typedef long (*syscall_fn)(long, ...);
long syscall(long number, ...) {
    REAL(syscall_fn, syscall);
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
    va_end(ap);
#ifdef SYS_renameat2
    if (number == SYS_renameat2) {
        if (getenv("NO_RENAMEAT2")) {
            errno = EINVAL;
            return -1;
        }
        WITH_FAULT(op_is("renameat2") && (path_matches((const char*)a[1]) || path_matches((const char*)a[3])),
                   real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]));
    }
#endif
    return real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

typedef int (*two_paths_fn)(const char*, const char*);
int link(const char* from, const char* to) {
    REAL(two_paths_fn, link);
    if (getenv("NO_LINK")) {
        errno = EPERM;
        return -1;
    }
    WITH_FAULT(op_is("link") && (path_matches(from) || path_matches(to)), real_link(from, to));
}

int rename(const char* from, const char* to) {
    REAL(two_paths_fn, rename);
    WITH_FAULT(op_is("rename") && (path_matches(from) || path_matches(to)), real_rename(from, to));
}

typedef int (*one_path_fn)(const char*);
int unlink(const char* path) {
    REAL(one_path_fn, unlink);
    WITH_FAULT(op_is("unlink") && path_matches(path), real_unlink(path));
}

typedef int (*fd_fn)(int);
int fsync(int fd) {
    REAL(fd_fn, fsync);
    WITH_FAULT(op_is("fsync") && fd_matches(fd), real_fsync(fd));
}

typedef ssize_t (*write_fn)(int, const void*, size_t);
ssize_t write(int fd, const void* data, size_t size) {
    REAL(write_fn, write);
    WITH_FAULT(op_is("write") && fd_matches(fd), real_write(fd, data, size));
}
