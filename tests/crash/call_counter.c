// Preloaded into a child program: counts the calls that change a folder tree
// (writes, renames, folder creations and removals, syncs) made on paths or
// file descriptors under one folder, and ends the program at the n-th of them
// before it takes effect, or fails the folder syncs there with an error.
//
// CALL_COUNTER_ROOT        the folder (calls elsewhere are passed on uncounted)
// CALL_COUNTER_LOG         a file outside it; one line per counted call: "<n> <call> <path>"
// CALL_COUNTER_KILL_AT     n: SIGKILL at the n-th counted call (0 or unset: never)
// CALL_COUNTER_REMOVALS    1: file and folder removals are counted too
// CALL_COUNTER_WAIT        1: nothing is counted until the program calls call_counter_begin()
// CALL_COUNTER_SYNC_ERRNO  an errno value: every fsync/fdatasync of a folder under
//                          CALL_COUNTER_SYNC_UNDER (the root when unset) fails with it
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

static char g_root[PATH_MAX];
static size_t g_rootLength;
static char g_syncUnder[PATH_MAX];
static size_t g_syncUnderLength;
static long g_killAt;
static int g_syncErrno;
static int g_log = -1;
static int g_removals;
static int g_waiting;
static long g_count;

static ssize_t (*real_write)(int, const void*, size_t);

static void* next_symbol(const char* name) {
    void* p = dlsym(RTLD_NEXT, name);
    if (p == NULL) {
        static const char text[] = "call_counter: a symbol is missing\n";
        (void)syscall(SYS_write, 2, text, sizeof text - 1);
        abort();
    }
    return p;
}

#define REAL(name) ((__typeof__(&name))real_##name##_fn())
#define DEFINE_REAL(name)                                            \
    static void* real_##name##_fn(void) {                            \
        static void* p;                                              \
        if (p == NULL) p = next_symbol(#name);                       \
        return p;                                                    \
    }

static void keep_folder(const char* from, char* to, size_t* length) {
    to[0] = '\0';
    *length = 0;
    if (from == NULL || from[0] == '\0') return;
    if (realpath(from, to) == NULL) {
        strncpy(to, from, PATH_MAX - 1);
        to[PATH_MAX - 1] = '\0';
    }
    *length = strlen(to);
    while (*length > 1 && to[*length - 1] == '/') to[--*length] = '\0';
}

__attribute__((constructor)) static void counter_start(void) {
    real_write = (ssize_t(*)(int, const void*, size_t))next_symbol("write");
    keep_folder(getenv("CALL_COUNTER_ROOT"), g_root, &g_rootLength);
    const char* under = getenv("CALL_COUNTER_SYNC_UNDER");
    keep_folder(under != NULL ? under : getenv("CALL_COUNTER_ROOT"), g_syncUnder, &g_syncUnderLength);
    const char* kill = getenv("CALL_COUNTER_KILL_AT");
    g_killAt = kill != NULL ? strtol(kill, NULL, 10) : 0;
    const char* err = getenv("CALL_COUNTER_SYNC_ERRNO");
    g_syncErrno = err != NULL ? (int)strtol(err, NULL, 10) : 0;
    const char* removals = getenv("CALL_COUNTER_REMOVALS");
    g_removals = removals != NULL && strcmp(removals, "1") == 0;
    const char* wait = getenv("CALL_COUNTER_WAIT");
    g_waiting = wait != NULL && strcmp(wait, "1") == 0;
    const char* log = getenv("CALL_COUNTER_LOG");
    if (log != NULL && log[0] != '\0') g_log = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static int inside(const char* path, const char* folder, size_t length) {
    if (length == 0) return 0;
    return strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

// The absolute path of `path` seen from the folder of `dirfd`.
static int absolute(int dirfd, const char* path, char* out) {
    if (path == NULL) return 0;
    if (path[0] == '/') {
        if (strlen(path) >= PATH_MAX) return 0;
        strcpy(out, path);
        return 1;
    }
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (getcwd(base, sizeof base) == NULL) return 0;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0) return 0;
        base[n] = '\0';
    }
    const size_t baseLength = strlen(base), pathLength = strlen(path);
    if (baseLength + 1 + pathLength >= PATH_MAX) return 0;
    memcpy(out, base, baseLength);
    out[baseLength] = '/';
    memcpy(out + baseLength + 1, path, pathLength + 1);
    return 1;
}

static int fd_path(int fd, char* out) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, out, PATH_MAX - 1);
    if (n <= 0) return 0;
    out[n] = '\0';
    return 1;
}

// Counts a call on `path` when it lies under the root; the n-th ends the program.
static void count(const char* call, const char* path) {
    if (__atomic_load_n(&g_waiting, __ATOMIC_SEQ_CST) || !inside(path, g_root, g_rootLength)) return;
    const long n = __atomic_add_fetch(&g_count, 1, __ATOMIC_SEQ_CST);
    if (g_log >= 0) {
        char line[PATH_MAX + 64];
        const int length = snprintf(line, sizeof line, "%ld %s %s\n", n, call, path);
        if (length > 0) real_write(g_log, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
    }
    if (g_killAt > 0 && n == g_killAt) {
        kill(getpid(), SIGKILL);
        for (;;) pause();
    }
}

static void count_fd(const char* call, int fd) {
    char path[PATH_MAX];
    if (g_rootLength > 0 && fd_path(fd, path)) count(call, path);
}

static void count_at(const char* call, int dirfd, const char* name) {
    char path[PATH_MAX];
    if (strcmp(call, "unlink") == 0 && !g_removals) return;
    if (g_rootLength > 0 && absolute(dirfd, name, path)) count(call, path);
}

// A folder sync under the faulted folder: the error to fail it with (0: none).
static int sync_fault(int fd) {
    if (g_syncErrno == 0) return 0;
    struct stat s;
    char path[PATH_MAX];
    if (fstat(fd, &s) != 0 || !S_ISDIR(s.st_mode) || !fd_path(fd, path)) return 0;
    return inside(path, g_syncUnder, g_syncUnderLength) ? g_syncErrno : 0;
}

// Starts the counting that CALL_COUNTER_WAIT held back.
EXPORT void call_counter_begin(void) { __atomic_store_n(&g_waiting, 0, __ATOMIC_SEQ_CST); }

DEFINE_REAL(pwrite)
DEFINE_REAL(pwrite64)
DEFINE_REAL(writev)
DEFINE_REAL(pwritev)
DEFINE_REAL(sendfile)
DEFINE_REAL(sendfile64)
DEFINE_REAL(copy_file_range)
DEFINE_REAL(rename)
DEFINE_REAL(renameat)
DEFINE_REAL(renameat2)
DEFINE_REAL(mkdir)
DEFINE_REAL(mkdirat)
DEFINE_REAL(unlink)
DEFINE_REAL(unlinkat)
DEFINE_REAL(rmdir)
DEFINE_REAL(remove)
DEFINE_REAL(fsync)
DEFINE_REAL(fdatasync)
DEFINE_REAL(sync_file_range)
DEFINE_REAL(syscall)

EXPORT ssize_t write(int fd, const void* data, size_t size) {
    count_fd("write", fd);
    return real_write(fd, data, size);
}
EXPORT ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    count_fd("pwrite", fd);
    return REAL(pwrite)(fd, data, size, at);
}
EXPORT ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    count_fd("pwrite", fd);
    return REAL(pwrite64)(fd, data, size, at);
}
EXPORT ssize_t writev(int fd, const struct iovec* parts, int n) {
    count_fd("writev", fd);
    return REAL(writev)(fd, parts, n);
}
EXPORT ssize_t pwritev(int fd, const struct iovec* parts, int n, off_t at) {
    count_fd("pwritev", fd);
    return REAL(pwritev)(fd, parts, n, at);
}
EXPORT ssize_t sendfile(int out, int in, off_t* at, size_t size) {
    count_fd("sendfile", out);
    return REAL(sendfile)(out, in, at, size);
}
EXPORT ssize_t sendfile64(int out, int in, off64_t* at, size_t size) {
    count_fd("sendfile", out);
    return REAL(sendfile64)(out, in, at, size);
}
EXPORT ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t size, unsigned flags) {
    count_fd("copy_file_range", out);
    return REAL(copy_file_range)(in, inAt, out, outAt, size, flags);
}
EXPORT int rename(const char* from, const char* to) {
    count_at("rename", AT_FDCWD, to);
    return REAL(rename)(from, to);
}
EXPORT int renameat(int fromFd, const char* from, int toFd, const char* to) {
    count_at("rename", toFd, to);
    return REAL(renameat)(fromFd, from, toFd, to);
}
EXPORT int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
    count_at("rename", toFd, to);
    return REAL(renameat2)(fromFd, from, toFd, to, flags);
}
EXPORT int mkdir(const char* path, mode_t mode) {
    count_at("mkdir", AT_FDCWD, path);
    return REAL(mkdir)(path, mode);
}
EXPORT int mkdirat(int dirfd, const char* path, mode_t mode) {
    count_at("mkdir", dirfd, path);
    return REAL(mkdirat)(dirfd, path, mode);
}
EXPORT int unlink(const char* path) {
    count_at("unlink", AT_FDCWD, path);
    return REAL(unlink)(path);
}
EXPORT int unlinkat(int dirfd, const char* path, int flags) {
    count_at("unlink", dirfd, path);
    return REAL(unlinkat)(dirfd, path, flags);
}
EXPORT int rmdir(const char* path) {
    count_at("unlink", AT_FDCWD, path);
    return REAL(rmdir)(path);
}
EXPORT int remove(const char* path) {
    count_at("unlink", AT_FDCWD, path);
    return REAL(remove)(path);
}
EXPORT int fsync(int fd) {
    count_fd("fsync", fd);
    const int fault = sync_fault(fd);
    if (fault != 0) {
        errno = fault;
        return -1;
    }
    return REAL(fsync)(fd);
}
EXPORT int fdatasync(int fd) {
    count_fd("fsync", fd);
    const int fault = sync_fault(fd);
    if (fault != 0) {
        errno = fault;
        return -1;
    }
    return REAL(fdatasync)(fd);
}
EXPORT int sync_file_range(int fd, off64_t at, off64_t size, unsigned flags) {
    count_fd("fsync", fd);
    return REAL(sync_file_range)(fd, at, size, flags);
}

// The raw system call of the calls above that have no wrapper of their own in
// every C library (renameat2 with RENAME_EXCHANGE among them).
EXPORT long syscall(long number, ...) {
    va_list list;
    va_start(list, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(list, long);
    va_end(list);
    switch (number) {
        case SYS_renameat2:
        case SYS_renameat: count_at("rename", (int)a[2], (const char*)a[3]); break;
        case SYS_rename: count_at("rename", AT_FDCWD, (const char*)a[1]); break;
        case SYS_mkdirat: count_at("mkdir", (int)a[0], (const char*)a[1]); break;
        case SYS_unlinkat: count_at("unlink", (int)a[0], (const char*)a[1]); break;
        case SYS_fsync:
        case SYS_fdatasync: {
            count_fd("fsync", (int)a[0]);
            const int fault = sync_fault((int)a[0]);
            if (fault != 0) {
                errno = fault;
                return -1;
            }
            break;
        }
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev: count_fd("write", (int)a[0]); break;
        default: break;
    }
    return REAL(syscall)(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
