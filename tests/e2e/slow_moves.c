/* Preloaded into the program by the recovery test and the fault table's kill
 * rounds: after every successful rename onto a temporary name (the first of
 * an item's two moves; renameat2 where the file system takes no-replace
 * renames, rename onto a reservation where it does not) the process pauses
 * for SLOW_MOVE_US microseconds. The file then sits under its temporary name
 * long enough for a kill to land right there, as a crash would. Nothing else
 * changes: the call and its result are the real ones. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

typedef long (*syscall_fn)(long, ...);
typedef int (*rename_fn)(const char*, const char*);

static int onto_temporary_name(const char* to) {
    if (!to) return 0;
    const char* slash = strrchr(to, '/');
    return strncmp(slash ? slash + 1 : to, ".~zv_tmp_", 9) == 0;
}

static void pause_there(void) {
    const char* us = getenv("SLOW_MOVE_US");
    if (us) usleep((useconds_t)strtoul(us, NULL, 10));
}

long syscall(long number, ...) {
    static syscall_fn real;
    if (!real) real = (syscall_fn)dlsym(RTLD_NEXT, "syscall");
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
    va_end(ap);
    const long result = real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
#ifdef SYS_renameat2
    if (number == SYS_renameat2 && result == 0 && onto_temporary_name((const char*)a[3])) pause_there();
#endif
    return result;
}

int rename(const char* from, const char* to) {
    static rename_fn real;
    if (!real) real = (rename_fn)dlsym(RTLD_NEXT, "rename");
    const int result = real(from, to);
    if (result == 0 && onto_temporary_name(to)) pause_there();
    return result;
}
