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
// CALL_COUNTER_FAIL_ERRNO  an errno value: every call that would change a file or folder
//                          under CALL_COUNTER_FAIL_UNDER (an open for writing, a write, a
//                          rename from or to it, a folder made, a sync) fails with it and
//                          changes nothing, as on a disk that is full, read-only or failing
// CALL_COUNTER_FAIL_WRITES 1: of those, only the writes of data fail (a file opens, and a
//                          write to it fails, as on a disk that fills during the write)
// CALL_COUNTER_SHORT_UNDER a folder: every write or pwrite of data to a file under it takes
//                          half its count, rounded down, so that a write of one byte takes
//                          none and returns 0, as on a disk that fills during the write
// CALL_COUNTER_STAT_ERRNO  an errno value: once the program calls call_counter_fail_looks(),
//                          every stat, lstat and fstatat of a path under
//                          CALL_COUNTER_STAT_UNDER fails with it, as on a disk that cannot
//                          read the entries there
// CALL_COUNTER_STAT_FOLLOWING 1: of those, only the looks that follow links fail (stat, and
//                          fstatat without AT_SYMLINK_NOFOLLOW); lstat passes
// CALL_COUNTER_STAT_TIMES  n: only the first n looks that would fail do (0 or unset: every one)
// CALL_COUNTER_STAT_EXACT  1: only the looks at CALL_COUNTER_STAT_UNDER itself fail, none below it
// CALL_COUNTER_READ_ERRNO  an errno value: once the program calls call_counter_fail_looks(),
//                          every open for reading of a file (not a folder) under
//                          CALL_COUNTER_STAT_UNDER fails with it, as on a disk that cannot read
//                          the file's blocks (its looks pass unless CALL_COUNTER_STAT_ERRNO is set)
// CALL_COUNTER_FAULTS_AT_START 1: the looks and reads above fail from the program's start, as
//                          if it had called call_counter_fail_looks() first
// CALL_COUNTER_POWER_CUT   a folder outside the root on the root's file system: the n-th
//                          call is a power cut instead of a kill (below); the folder keeps
//                          what removals and replacing renames took away
// CALL_COUNTER_CUT_DATA    what a power cut leaves of a file written since its last sync:
//                          "synced" (or unset) its size and content at that sync (a new file:
//                          empty); "size" the size it has now, with its data at that sync where
//                          it had data then and zeros past it (the size reached the disk, the
//                          data not); "torn" the 4,096-byte blocks of its new data up to the end
//                          of the block its first change lies in, the rest as at that sync (a
//                          write cut at a block boundary: its first block landed, the rest not)
// CALL_COUNTER_UNSYNCED_LOG a file outside the root; with CALL_COUNTER_POWER_CUT, one line "<n>"
//                          for each counted call before which a file under the root holds data
//                          a sync has not kept (where CALL_COUNTER_CUT_DATA makes a difference)
// CALL_COUNTER_SKIP_SYNC   n: the n-th counted call, a sync, does nothing and says it synced
// CALL_COUNTER_VERSIONS    a folder outside the root: a file renamed onto a name under the
//                          root is copied there first as "<n>" (n: the rename's number)
//
// The power cut: from the start the library keeps a journal of what a power cut
// would take back under the root. A file opened for writing or written since its
// last fsync/fdatasync keeps the content it had then (a new file: none); every
// change of a folder (a file made, a folder made, a removal, a rename, a no-replace
// rename, an exchange) stays undone until every folder it changed is synced
// (fsync of the folder; a rename across two folders needs both). At the cut every
// such file gets its synced content back (a new one is left empty, or goes with
// its name; CALL_COUNTER_CUT_DATA chooses what else of its new data a disk may
// have kept), the unsynced folder changes are undone newest first, and the program
// is killed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <dirent.h>
#include <limits.h>
#include <linux/fs.h>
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
static char g_failUnder[PATH_MAX];
static size_t g_failUnderLength;
static int g_failErrno;
static int g_failWritesOnly;
static char g_statUnder[PATH_MAX];
static size_t g_statUnderLength;
static int g_statErrno;
static int g_statFollowingOnly;
static long g_statTimes;
static int g_statExact;
static char g_shortUnder[PATH_MAX];
static size_t g_shortUnderLength;
static long g_statFailed;
static int g_readErrno;
static int g_log = -1;
static int g_removals;
static int g_waiting;
static long g_count;
static long g_skipSync;
static char g_stash[PATH_MAX];
static size_t g_stashLength;
static int g_powerCut;
static char g_versions[PATH_MAX];
static size_t g_versionsLength;
enum { DATA_SYNCED, DATA_SIZE, DATA_TORN };
static int g_cutData;
static int g_unsyncedLog = -1;
enum { kBlock = 4096 };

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
    const char* fail = getenv("CALL_COUNTER_FAIL_ERRNO");
    g_failErrno = fail != NULL ? (int)strtol(fail, NULL, 10) : 0;
    keep_folder(getenv("CALL_COUNTER_FAIL_UNDER"), g_failUnder, &g_failUnderLength);
    const char* writesOnly = getenv("CALL_COUNTER_FAIL_WRITES");
    g_failWritesOnly = writesOnly != NULL && atoi(writesOnly) != 0;
    keep_folder(getenv("CALL_COUNTER_STAT_UNDER"), g_statUnder, &g_statUnderLength);
    const char* following = getenv("CALL_COUNTER_STAT_FOLLOWING");
    g_statFollowingOnly = following != NULL && atoi(following) == 1;
    const char* times = getenv("CALL_COUNTER_STAT_TIMES");
    g_statTimes = times != NULL ? atol(times) : 0;
    const char* exact = getenv("CALL_COUNTER_STAT_EXACT");
    g_statExact = exact != NULL && atoi(exact) == 1;
    keep_folder(getenv("CALL_COUNTER_SHORT_UNDER"), g_shortUnder, &g_shortUnderLength);
    const char* atStart = getenv("CALL_COUNTER_FAULTS_AT_START");
    if (atStart != NULL && strcmp(atStart, "1") == 0) {
        const char* looks = getenv("CALL_COUNTER_STAT_ERRNO");
        const char* reads = getenv("CALL_COUNTER_READ_ERRNO");
        g_statErrno = looks != NULL ? atoi(looks) : 0;
        g_readErrno = reads != NULL ? atoi(reads) : 0;
    }
    const char* removals = getenv("CALL_COUNTER_REMOVALS");
    g_removals = removals != NULL && strcmp(removals, "1") == 0;
    const char* wait = getenv("CALL_COUNTER_WAIT");
    g_waiting = wait != NULL && strcmp(wait, "1") == 0;
    keep_folder(getenv("CALL_COUNTER_POWER_CUT"), g_stash, &g_stashLength);
    g_powerCut = g_stashLength > 0;
    keep_folder(getenv("CALL_COUNTER_VERSIONS"), g_versions, &g_versionsLength);
    const char* skip = getenv("CALL_COUNTER_SKIP_SYNC");
    g_skipSync = skip != NULL ? strtol(skip, NULL, 10) : 0;
    const char* data = getenv("CALL_COUNTER_CUT_DATA");
    if (data == NULL || data[0] == '\0' || strcmp(data, "synced") == 0) {
        g_cutData = DATA_SYNCED;
    } else if (strcmp(data, "size") == 0) {
        g_cutData = DATA_SIZE;
    } else if (strcmp(data, "torn") == 0) {
        g_cutData = DATA_TORN;
    } else {
        static const char text[] = "call_counter: CALL_COUNTER_CUT_DATA is synced, size or torn\n";
        (void)syscall(SYS_write, 2, text, sizeof text - 1);
        abort();
    }
    const char* log = getenv("CALL_COUNTER_LOG");
    if (log != NULL && log[0] != '\0') g_log = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* unsynced = getenv("CALL_COUNTER_UNSYNCED_LOG");
    if (unsynced != NULL && unsynced[0] != '\0')
        g_unsyncedLog = open(unsynced, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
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

DEFINE_REAL(open)
DEFINE_REAL(open64)
DEFINE_REAL(openat)
DEFINE_REAL(openat64)
DEFINE_REAL(__open_2)
DEFINE_REAL(__open64_2)
DEFINE_REAL(__openat_2)
DEFINE_REAL(__openat64_2)
DEFINE_REAL(creat)
DEFINE_REAL(creat64)
DEFINE_REAL(fopen)
DEFINE_REAL(fopen64)
DEFINE_REAL(pwrite)
DEFINE_REAL(pwrite64)
DEFINE_REAL(writev)
DEFINE_REAL(pwritev)
DEFINE_REAL(sendfile)
DEFINE_REAL(sendfile64)
DEFINE_REAL(copy_file_range)
DEFINE_REAL(ftruncate)
DEFINE_REAL(ftruncate64)
DEFINE_REAL(fallocate)
DEFINE_REAL(rename)
DEFINE_REAL(renameat)
DEFINE_REAL(renameat2)
DEFINE_REAL(mkdir)
DEFINE_REAL(mkdirat)
DEFINE_REAL(unlink)
DEFINE_REAL(unlinkat)
DEFINE_REAL(rmdir)
DEFINE_REAL(linkat)
DEFINE_REAL(fsync)
DEFINE_REAL(fdatasync)
DEFINE_REAL(sync_file_range)
DEFINE_REAL(syncfs)
DEFINE_REAL(sync)
DEFINE_REAL(syscall)
DEFINE_REAL(stat)
DEFINE_REAL(stat64)
DEFINE_REAL(lstat)
DEFINE_REAL(lstat64)
DEFINE_REAL(fstatat)
DEFINE_REAL(fstatat64)

static void say(const char* text) { (void)real_write(2, text, strlen(text)); }

// ---- the power cut's journal ----

// A file or folder, as the file system knows it.
typedef struct {
    dev_t dev;
    ino_t ino;
} Node;

static int same_node(Node a, Node b) { return a.dev == b.dev && a.ino == b.ino; }

static Node node_of(const struct stat* s) {
    Node n = {s->st_dev, s->st_ino};
    return n;
}

// A file written since its last sync: its content then (a new file: none), and a
// descriptor of its own that reaches it wherever its name goes.
typedef struct {
    Node node;
    int fd;
    int fresh;
    char* data;
    size_t size;
} Content;

enum { OP_CREATE, OP_MKDIR, OP_UNLINK, OP_RMDIR, OP_RENAME, OP_EXCHANGE };

// A change of one or two folders not yet synced in all of them.
typedef struct {
    int kind;
    char* path;    // what was made, removed, or renamed (from)
    char* to;      // a rename's target, an exchange's other path
    char* stash;   // a link to the file the change removed or replaced (NULL: none)
    int replaced;  // a rename replaced an empty folder, of this mode
    mode_t mode;   // a removed or replaced folder's mode
    Node node;     // what was made
    Node folders[2];
    int pending;   // folders still to be synced (folders[0..pending))
} Op;

static Content* g_contents;
static size_t g_contentCount, g_contentRoom;
static Op* g_ops;
static size_t g_opCount, g_opRoom;
static long g_stashes;
static int g_lock;

static void lock(void) {
    while (__atomic_test_and_set(&g_lock, __ATOMIC_ACQUIRE)) {
    }
}
static void unlock(void) { __atomic_clear(&g_lock, __ATOMIC_RELEASE); }

static void* grow(void* items, size_t* room, size_t count, size_t size) {
    if (count < *room) return items;
    *room = *room == 0 ? 64 : *room * 2;
    void* more = realloc(items, *room * size);
    if (more == NULL) {
        say("call_counter: out of memory\n");
        abort();
    }
    return more;
}

static char* copy_text(const char* text) {
    char* out = strdup(text);
    if (out == NULL) {
        say("call_counter: out of memory\n");
        abort();
    }
    return out;
}

static int journaled(const char* path) { return g_powerCut && inside(path, g_root, g_rootLength); }

// The folder that holds `path` (absolute, not the root of the file system).
static int parent_node(const char* path, Node* out) {
    char parent[PATH_MAX];
    strcpy(parent, path);
    char* slash = strrchr(parent, '/');
    if (slash == NULL) return 0;
    if (slash == parent) slash[1] = '\0';
    else *slash = '\0';
    struct stat s;
    if (REAL(stat)(parent, &s) != 0) return 0;
    *out = node_of(&s);
    return 1;
}

static Content* content_of(Node node) {
    for (size_t i = 0; i < g_contentCount; ++i)
        if (same_node(g_contents[i].node, node)) return &g_contents[i];
    return NULL;
}

// Keeps the content of the file open as `own` (a descriptor of the library's) as the
// content a cut gives back; `fresh`: a new file, none.
static void keep_content(int own, const struct stat* s, int fresh) {
    Content c = {node_of(s), own, fresh, NULL, 0};
    if (!fresh && s->st_size > 0) {
        if (s->st_size > (off_t)(256 << 20)) {
            say("call_counter: a file too large to keep\n");
            abort();
        }
        c.data = malloc((size_t)s->st_size);
        if (c.data == NULL) abort();
        while (c.size < (size_t)s->st_size) {
            const ssize_t n = pread(own, c.data + c.size, (size_t)s->st_size - c.size, (off_t)c.size);
            if (n <= 0) break;
            c.size += (size_t)n;
        }
    }
    g_contents = grow(g_contents, &g_contentRoom, g_contentCount, sizeof(Content));
    g_contents[g_contentCount++] = c;
}

// The file open as `fd` is about to change: its synced content is kept (once per sync).
static void journal_fd(int fd, int fresh) {
    char path[PATH_MAX];
    struct stat s;
    if (!g_powerCut || fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) return;
    if (!fd_path(fd, path) || !journaled(path)) return;
    lock();
    if (content_of(node_of(&s)) == NULL) {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const int own = REAL(open)(link, O_RDWR | O_CLOEXEC);
        if (own >= 0) keep_content(own, &s, fresh);
    }
    unlock();
}

// The existing file `path` is about to be truncated by an open.
static void journal_path(const char* path) {
    struct stat s;
    if (REAL(lstat)(path, &s) != 0 || !S_ISREG(s.st_mode)) return;
    lock();
    if (content_of(node_of(&s)) == NULL) {
        const int own = REAL(open)(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (own >= 0) keep_content(own, &s, 0);
    }
    unlock();
}

// The file open as `fd` is synced: a cut keeps what it holds now.
static void commit_file(Node node) {
    lock();
    for (size_t i = 0; i < g_contentCount; ++i) {
        if (!same_node(g_contents[i].node, node)) continue;
        close(g_contents[i].fd);
        free(g_contents[i].data);
        g_contents[i] = g_contents[--g_contentCount];
        break;
    }
    unlock();
}

// The folder is synced: the changes of it are on the disk as far as it goes.
static void commit_folder(Node folder) {
    lock();
    for (size_t i = 0; i < g_opCount; ++i) {
        Op* op = &g_ops[i];
        for (int f = 0; f < op->pending; ++f)
            if (same_node(op->folders[f], folder)) {
                op->folders[f] = op->folders[--op->pending];
                --f;
            }
    }
    unlock();
}

static void commit_all(void) {
    lock();
    for (size_t i = 0; i < g_opCount; ++i) g_ops[i].pending = 0;
    for (size_t i = 0; i < g_contentCount; ++i) {
        close(g_contents[i].fd);
        free(g_contents[i].data);
    }
    g_contentCount = 0;
    unlock();
}

static void add_op(Op op, const char* second) {
    Node a, b;
    op.pending = 0;
    if (parent_node(op.path, &a)) op.folders[op.pending++] = a;
    if (second != NULL && parent_node(second, &b) && (op.pending == 0 || !same_node(a, b)))
        op.folders[op.pending++] = b;
    lock();
    g_ops = grow(g_ops, &g_opRoom, g_opCount, sizeof(Op));
    g_ops[g_opCount++] = op;
    unlock();
}

// A link in the stash to the file at `path` (a removal or a replacing rename is about to
// take its name); NULL when it is no file.
static char* stash_file(const char* path) {
    struct stat s;
    if (REAL(lstat)(path, &s) != 0 || S_ISDIR(s.st_mode)) return NULL;
    char name[PATH_MAX + 32];
    snprintf(name, sizeof name, "%s/%d-%ld", g_stash, (int)getpid(), __atomic_add_fetch(&g_stashes, 1, __ATOMIC_SEQ_CST));
    if (REAL(linkat)(AT_FDCWD, path, AT_FDCWD, name, 0) != 0) {
        say("call_counter: a file cannot be kept in the stash\n");
        abort();
    }
    return copy_text(name);
}

// Lets go of a stash kept for a change that did not take place, errno as the change left it.
static void drop_stash(char* stash) {
    const int error = errno;
    if (stash != NULL) REAL(unlink)(stash);
    free(stash);
    errno = error;
}

// Removes a folder and all it holds (a cut takes back the folder's making).
static void remove_tree(const char* path) {
    DIR* listing = opendir(path);
    if (listing != NULL) {
        struct dirent* entry;
        while ((entry = readdir(listing)) != NULL) {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
            char below[PATH_MAX + 256];
            snprintf(below, sizeof below, "%s/%s", path, entry->d_name);
            struct stat s;
            if (REAL(lstat)(below, &s) == 0 && S_ISDIR(s.st_mode)) remove_tree(below);
            else REAL(unlink)(below);
        }
        closedir(listing);
    }
    REAL(rmdir)(path);
}

static void undo(const Op* op) {
    struct stat s;
    switch (op->kind) {
        case OP_CREATE:
            if (REAL(lstat)(op->path, &s) == 0 && same_node(node_of(&s), op->node)) REAL(unlink)(op->path);
            break;
        case OP_MKDIR:
            if (REAL(lstat)(op->path, &s) == 0 && same_node(node_of(&s), op->node)) remove_tree(op->path);
            break;
        case OP_UNLINK:
            if (op->stash != NULL) REAL(linkat)(AT_FDCWD, op->stash, AT_FDCWD, op->path, 0);
            break;
        case OP_RMDIR: REAL(mkdir)(op->path, op->mode); break;
        case OP_RENAME:
            REAL(rename)(op->to, op->path);
            if (op->stash != NULL) REAL(linkat)(AT_FDCWD, op->stash, AT_FDCWD, op->to, 0);
            else if (op->replaced) REAL(mkdir)(op->to, op->mode);
            break;
        case OP_EXCHANGE: REAL(renameat2)(AT_FDCWD, op->path, AT_FDCWD, op->to, RENAME_EXCHANGE); break;
        default: break;
    }
}

static void write_all(int fd, const char* data, size_t size, size_t at) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = REAL(pwrite)(fd, data + done, size - done, (off_t)(at + done));
        if (n <= 0) break;
        done += (size_t)n;
    }
}

// What the file holds now (NULL: it cannot be read); its size in *size.
static char* read_now(int fd, size_t* size) {
    struct stat s;
    *size = 0;
    if (fstat(fd, &s) != 0) return NULL;
    char* data = malloc(s.st_size > 0 ? (size_t)s.st_size : 1);
    if (data == NULL) return NULL;
    while (*size < (size_t)s.st_size) {
        const ssize_t n = pread(fd, data + *size, (size_t)s.st_size - *size, (off_t)*size);
        if (n <= 0) break;
        *size += (size_t)n;
    }
    return data;
}

// The first byte at which what the file holds now differs from its synced content
// (SIZE_MAX: none).
static size_t first_change(const Content* c, const char* now, size_t size) {
    const size_t common = size < c->size ? size : c->size;
    for (size_t at = 0; at < common; ++at)
        if (now[at] != c->data[at]) return at;
    return size != c->size ? common : SIZE_MAX;
}

// Whether a file under the root holds data its last sync did not keep.
static int unsynced_data(void) {
    int found = 0;
    lock();
    for (size_t i = 0; i < g_contentCount && !found; ++i) {
        size_t size;
        char* now = read_now(g_contents[i].fd, &size);
        found = now != NULL && first_change(&g_contents[i], now, size) != SIZE_MAX;
        free(now);
    }
    unlock();
    return found;
}

// Gives the file what a cut leaves of it (CALL_COUNTER_CUT_DATA).
static void take_back(const Content* c) {
    size_t size = 0;
    char* now = g_cutData != DATA_SYNCED ? read_now(c->fd, &size) : NULL;
    REAL(ftruncate)(c->fd, 0);
    if (now == NULL) {
        write_all(c->fd, c->data, c->size, 0);
        return;
    }
    if (g_cutData == DATA_SIZE) {
        // The size it had reached, with the data of its last sync where it had data then.
        write_all(c->fd, c->data, c->size < size ? c->size : size, 0);
        REAL(ftruncate)(c->fd, (off_t)size);
    } else {
        // Its new data landed up to the end of the block its first change lies in.
        const size_t change = first_change(c, now, size);
        const size_t landed = change == SIZE_MAX ? size : (change / kBlock + 1) * kBlock;
        write_all(c->fd, now, landed < size ? landed : size, 0);
        if (c->size > landed) write_all(c->fd, c->data + landed, c->size - landed, landed);
    }
    free(now);
}

// The power cut: what was not synced is as it was at its last sync (or as much of it as
// CALL_COUNTER_CUT_DATA says a disk kept), then the end.
static void power_cut(void) {
    lock();
    for (size_t i = 0; i < g_contentCount; ++i) take_back(&g_contents[i]);
    for (size_t i = g_opCount; i-- > 0;)
        if (g_ops[i].pending > 0) undo(&g_ops[i]);
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

// ---- counting ----

// Counts a call on `path` when it lies under the root; the n-th ends the program. Its
// number (0: not counted).
static long count(const char* call, const char* path) {
    if (__atomic_load_n(&g_waiting, __ATOMIC_SEQ_CST) || !inside(path, g_root, g_rootLength)) return 0;
    const long n = __atomic_add_fetch(&g_count, 1, __ATOMIC_SEQ_CST);
    if (g_log >= 0) {
        char line[PATH_MAX + 64];
        const int length = snprintf(line, sizeof line, "%ld %s %s\n", n, call, path);
        if (length > 0) real_write(g_log, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
    }
    if (g_unsyncedLog >= 0 && g_powerCut && unsynced_data()) {
        char line[32];
        const int length = snprintf(line, sizeof line, "%ld\n", n);
        if (length > 0) real_write(g_unsyncedLog, line, (size_t)length);
    }
    if (g_killAt > 0 && n == g_killAt) {
        if (g_powerCut) power_cut();
        kill(getpid(), SIGKILL);
        for (;;) pause();
    }
    return n;
}

static long count_fd(const char* call, int fd) {
    char path[PATH_MAX];
    return g_rootLength > 0 && fd_path(fd, path) ? count(call, path) : 0;
}

static long count_at(const char* call, int dirfd, const char* name) {
    char path[PATH_MAX];
    if (strcmp(call, "unlink") == 0 && !g_removals) return 0;
    return g_rootLength > 0 && absolute(dirfd, name, path) ? count(call, path) : 0;
}

// Copies the file `from` to the versions folder as "<n>".
static void keep_version(long n, int fromFd, const char* from) {
    struct stat s;
    if (g_versionsLength == 0 || n == 0 || REAL(fstatat)(fromFd, from, &s, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(s.st_mode))
        return;
    char name[PATH_MAX + 32];
    snprintf(name, sizeof name, "%s/%ld", g_versions, n);
    const int in = REAL(openat)(fromFd, from, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const int out = REAL(open)(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    char buffer[65536];
    for (ssize_t got; in >= 0 && out >= 0 && (got = read(in, buffer, sizeof buffer)) > 0;)
        if (real_write(out, buffer, (size_t)got) != got) break;
    if (in >= 0) close(in);
    if (out >= 0) close(out);
}

// A call about to change the file open as `fd`: counted, then journaled.
static void changing(const char* call, int fd) {
    count_fd(call, fd);
    journal_fd(fd, 0);
}

// Returns -1 with the errno from the calling function when CALL_COUNTER_FAIL_ERRNO fails a
// change of the file open as `fd`.
#define FAIL_FD(fd)                          \
    do {                                     \
        const int failed_ = fail_data(fd);   \
        if (failed_ != 0) {                  \
            errno = failed_;                 \
            return -1;                       \
        }                                    \
    } while (0)

// A folder sync under the faulted folder: the error to fail it with (0: none).
static int sync_fault(int fd) {
    if (g_syncErrno == 0) return 0;
    struct stat s;
    char path[PATH_MAX];
    if (fstat(fd, &s) != 0 || !S_ISDIR(s.st_mode) || !fd_path(fd, path)) return 0;
    return inside(path, g_syncUnder, g_syncUnderLength) ? g_syncErrno : 0;
}

// A change of the path that CALL_COUNTER_FAIL_ERRNO fails: its errno (0: none).
static int fail_path(const char* path) {
    return g_failErrno != 0 && inside(path, g_failUnder, g_failUnderLength) ? g_failErrno : 0;
}
static int fail_at(int dirfd, const char* name) {
    char path[PATH_MAX];
    return g_failErrno != 0 && !g_failWritesOnly && absolute(dirfd, name, path) ? fail_path(path) : 0;
}
// A write of data to the file open as `fd`.
static int fail_data(int fd) {
    char path[PATH_MAX];
    return g_failErrno != 0 && fd_path(fd, path) ? fail_path(path) : 0;
}
static int fail_fd(int fd) { return g_failWritesOnly ? 0 : fail_data(fd); }
// The count a write of `size` bytes to the file open as `fd` takes.
static size_t write_size(int fd, size_t size) {
    char path[PATH_MAX];
    if (g_shortUnderLength == 0 || !fd_path(fd, path) || !inside(path, g_shortUnder, g_shortUnderLength)) return size;
    return size / 2;
}

// Starts failing the looks that CALL_COUNTER_STAT_ERRNO names.
EXPORT void call_counter_fail_looks(void) {
    const char* looks = getenv("CALL_COUNTER_STAT_ERRNO");
    __atomic_store_n(&g_statErrno, looks != NULL ? atoi(looks) : 0, __ATOMIC_SEQ_CST);
    const char* reads = getenv("CALL_COUNTER_READ_ERRNO");
    __atomic_store_n(&g_readErrno, reads != NULL ? atoi(reads) : 0, __ATOMIC_SEQ_CST);
}

// Starts the counting that CALL_COUNTER_WAIT held back.
EXPORT void call_counter_begin(void) { __atomic_store_n(&g_waiting, 0, __ATOMIC_SEQ_CST); }

// ---- opening ----

static int writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC) != 0; }

// What an open for writing is about to change: `existed` is set when the file was there.
static int before_open(int dirfd, const char* name, int flags, char* path, int* existed) {
    *existed = 1;
    if (!g_powerCut || !writes(flags) || !absolute(dirfd, name, path) || !journaled(path)) return 0;
    struct stat s;
    *existed = REAL(lstat)(path, &s) == 0;
    if (*existed && (flags & O_TRUNC) != 0) journal_path(path);
    return 1;
}

static void after_open(int tracked, const char* path, int existed, int fd) {
    if (!tracked || fd < 0) return;
    if (!existed) {
        struct stat s;
        if (fstat(fd, &s) == 0) {
            Op op = {OP_CREATE, copy_text(path), NULL, NULL, 0, 0, node_of(&s), {{0, 0}, {0, 0}}, 0};
            add_op(op, NULL);
        }
    }
    journal_fd(fd, !existed);
}

// An open for reading that CALL_COUNTER_READ_ERRNO fails: its errno (0: none).
static int read_fault(int dirfd, const char* name, int flags) {
    char path[PATH_MAX];
    const int error = __atomic_load_n(&g_readErrno, __ATOMIC_RELAXED);
    if (error == 0 || writes(flags) || (flags & O_DIRECTORY) != 0) return 0;
    return absolute(dirfd, name, path) && inside(path, g_statUnder, g_statUnderLength) ? error : 0;
}

static mode_t mode_of(int flags, va_list list) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(list, int) : 0;
}

#define OPEN_AT(dirfd, name, flags, call)                                     \
    do {                                                                      \
        char path_[PATH_MAX];                                                 \
        int existed_;                                                         \
        const int failed_ = writes(flags) ? fail_at(dirfd, name) : read_fault(dirfd, name, flags); \
        if (failed_ != 0) {                                                   \
            errno = failed_;                                                  \
            return -1;                                                        \
        }                                                                     \
        const int tracked_ = before_open(dirfd, name, flags, path_, &existed_); \
        const int fd_ = (call);                                               \
        after_open(tracked_, path_, existed_, fd_);                           \
        return fd_;                                                           \
    } while (0)

EXPORT int open(const char* name, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = mode_of(flags, list);
    va_end(list);
    OPEN_AT(AT_FDCWD, name, flags, REAL(open)(name, flags, mode));
}
EXPORT int open64(const char* name, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = mode_of(flags, list);
    va_end(list);
    OPEN_AT(AT_FDCWD, name, flags, REAL(open64)(name, flags, mode));
}
EXPORT int openat(int dirfd, const char* name, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = mode_of(flags, list);
    va_end(list);
    OPEN_AT(dirfd, name, flags, REAL(openat)(dirfd, name, flags, mode));
}
EXPORT int openat64(int dirfd, const char* name, int flags, ...) {
    va_list list;
    va_start(list, flags);
    const mode_t mode = mode_of(flags, list);
    va_end(list);
    OPEN_AT(dirfd, name, flags, REAL(openat64)(dirfd, name, flags, mode));
}
EXPORT int __open_2(const char* name, int flags) { OPEN_AT(AT_FDCWD, name, flags, REAL(__open_2)(name, flags)); }
EXPORT int __open64_2(const char* name, int flags) {
    OPEN_AT(AT_FDCWD, name, flags, REAL(__open64_2)(name, flags));
}
EXPORT int __openat_2(int dirfd, const char* name, int flags) {
    OPEN_AT(dirfd, name, flags, REAL(__openat_2)(dirfd, name, flags));
}
EXPORT int __openat64_2(int dirfd, const char* name, int flags) {
    OPEN_AT(dirfd, name, flags, REAL(__openat64_2)(dirfd, name, flags));
}
EXPORT int creat(const char* name, mode_t mode) {
    OPEN_AT(AT_FDCWD, name, O_WRONLY | O_CREAT | O_TRUNC, REAL(creat)(name, mode));
}
EXPORT int creat64(const char* name, mode_t mode) {
    OPEN_AT(AT_FDCWD, name, O_WRONLY | O_CREAT | O_TRUNC, REAL(creat64)(name, mode));
}

// The open flags a stream mode stands for.
static int stream_flags(const char* mode) {
    const int plus = strchr(mode, '+') != NULL;
    switch (mode[0]) {
        case 'w': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a': return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default: return plus ? O_RDWR : O_RDONLY;
    }
}

#define FOPEN(name, mode, call)                                                          \
    do {                                                                                 \
        char path_[PATH_MAX];                                                            \
        int existed_;                                                                    \
        const int failed_ = writes(stream_flags(mode)) ? fail_at(AT_FDCWD, name)         \
                                                       : read_fault(AT_FDCWD, name, stream_flags(mode)); \
        if (failed_ != 0) {                                                              \
            errno = failed_;                                                             \
            return NULL;                                                                 \
        }                                                                                \
        const int tracked_ = before_open(AT_FDCWD, name, stream_flags(mode), path_, &existed_); \
        FILE* file_ = (call);                                                            \
        after_open(tracked_, path_, existed_, file_ != NULL ? fileno(file_) : -1);      \
        return file_;                                                                    \
    } while (0)

EXPORT FILE* fopen(const char* name, const char* mode) { FOPEN(name, mode, REAL(fopen)(name, mode)); }
EXPORT FILE* fopen64(const char* name, const char* mode) { FOPEN(name, mode, REAL(fopen64)(name, mode)); }

// ---- writing ----

EXPORT ssize_t write(int fd, const void* data, size_t size) {
    FAIL_FD(fd);
    changing("write", fd);
    const size_t taken = write_size(fd, size);
    return taken == 0 && size > 0 ? 0 : real_write(fd, data, taken);
}
EXPORT ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    FAIL_FD(fd);
    changing("pwrite", fd);
    const size_t taken = write_size(fd, size);
    return taken == 0 && size > 0 ? 0 : REAL(pwrite)(fd, data, taken, at);
}
EXPORT ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    FAIL_FD(fd);
    changing("pwrite", fd);
    const size_t taken = write_size(fd, size);
    return taken == 0 && size > 0 ? 0 : REAL(pwrite64)(fd, data, taken, at);
}
EXPORT ssize_t writev(int fd, const struct iovec* parts, int n) {
    FAIL_FD(fd);
    changing("writev", fd);
    return REAL(writev)(fd, parts, n);
}
EXPORT ssize_t pwritev(int fd, const struct iovec* parts, int n, off_t at) {
    FAIL_FD(fd);
    changing("pwritev", fd);
    return REAL(pwritev)(fd, parts, n, at);
}
EXPORT ssize_t sendfile(int out, int in, off_t* at, size_t size) {
    FAIL_FD(out);
    changing("sendfile", out);
    return REAL(sendfile)(out, in, at, size);
}
EXPORT ssize_t sendfile64(int out, int in, off64_t* at, size_t size) {
    FAIL_FD(out);
    changing("sendfile", out);
    return REAL(sendfile64)(out, in, at, size);
}
EXPORT ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t size, unsigned flags) {
    FAIL_FD(out);
    changing("copy_file_range", out);
    return REAL(copy_file_range)(in, inAt, out, outAt, size, flags);
}
EXPORT int ftruncate(int fd, off_t size) {
    changing("ftruncate", fd);
    return REAL(ftruncate)(fd, size);
}
EXPORT int ftruncate64(int fd, off64_t size) {
    changing("ftruncate", fd);
    return REAL(ftruncate64)(fd, size);
}
EXPORT int fallocate(int fd, int mode, off_t at, off_t size) {
    FAIL_FD(fd);
    changing("fallocate", fd);
    return REAL(fallocate)(fd, mode, at, size);
}

// ---- folders ----

// A rename about to take place: what it replaces is kept, and the change is journaled
// once it happened.
static int rename_at(int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
    const int failed = fail_at(fromFd, from) != 0 ? fail_at(fromFd, from) : fail_at(toFd, to);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    keep_version(count_at("rename", toFd, to), fromFd, from);
    char source[PATH_MAX], target[PATH_MAX];
    const int tracked = g_powerCut && absolute(fromFd, from, source) && absolute(toFd, to, target) &&
                        (journaled(source) || journaled(target));
    char* stash = NULL;
    int replaced = 0;
    mode_t mode = 0;
    if (tracked && (flags & (RENAME_EXCHANGE | RENAME_NOREPLACE)) == 0) {
        struct stat s;
        if (REAL(lstat)(target, &s) == 0 && S_ISDIR(s.st_mode)) {
            replaced = 1;
            mode = s.st_mode & 07777;
        } else {
            stash = stash_file(target);
        }
    }
    const int result = flags != 0 ? REAL(renameat2)(fromFd, from, toFd, to, flags) : REAL(renameat)(fromFd, from, toFd, to);
    if (!tracked) return result;
    if (result != 0) {
        drop_stash(stash);
        return result;
    }
    Op op = {(flags & RENAME_EXCHANGE) != 0 ? OP_EXCHANGE : OP_RENAME, copy_text(source), copy_text(target), stash,
             replaced, mode, {0, 0}, {{0, 0}, {0, 0}}, 0};
    add_op(op, target);
    return result;
}

EXPORT int rename(const char* from, const char* to) { return rename_at(AT_FDCWD, from, AT_FDCWD, to, 0); }
EXPORT int renameat(int fromFd, const char* from, int toFd, const char* to) {
    return rename_at(fromFd, from, toFd, to, 0);
}
EXPORT int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
    return rename_at(fromFd, from, toFd, to, flags);
}

// A new folder stays undone until the folder that holds it is synced: its path is named
// without trailing slashes, so that its parent is that folder and not itself.
static int mkdir_at(int dirfd, const char* name, mode_t mode) {
    const int failed = fail_at(dirfd, name);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    count_at("mkdir", dirfd, name);
    const int result = REAL(mkdirat)(dirfd, name, mode);
    char path[PATH_MAX];
    struct stat s;
    int named = result == 0 && g_powerCut && absolute(dirfd, name, path);
    if (named) {
        size_t length = strlen(path);
        while (length > 1 && path[length - 1] == '/') path[--length] = '\0';
    }
    if (named && journaled(path) && REAL(lstat)(path, &s) == 0) {
        Op op = {OP_MKDIR, copy_text(path), NULL, NULL, 0, 0, node_of(&s), {{0, 0}, {0, 0}}, 0};
        add_op(op, NULL);
    }
    return result;
}

EXPORT int mkdir(const char* path, mode_t mode) { return mkdir_at(AT_FDCWD, path, mode); }
EXPORT int mkdirat(int dirfd, const char* path, mode_t mode) { return mkdir_at(dirfd, path, mode); }

// A removal of a file or (AT_REMOVEDIR) a folder.
static int remove_at(int dirfd, const char* name, int flags) {
    count_at("unlink", dirfd, name);
    char path[PATH_MAX];
    struct stat s;
    const int tracked = g_powerCut && absolute(dirfd, name, path) && journaled(path) && REAL(lstat)(path, &s) == 0;
    char* stash = tracked && (flags & AT_REMOVEDIR) == 0 ? stash_file(path) : NULL;
    const int result = REAL(unlinkat)(dirfd, name, flags);
    if (!tracked) return result;
    if (result != 0) {
        drop_stash(stash);
        return result;
    }
    Op op = {(flags & AT_REMOVEDIR) != 0 ? OP_RMDIR : OP_UNLINK, copy_text(path), NULL, stash, 0, s.st_mode & 07777,
             {0, 0}, {{0, 0}, {0, 0}}, 0};
    add_op(op, NULL);
    return result;
}

EXPORT int unlink(const char* path) { return remove_at(AT_FDCWD, path, 0); }
EXPORT int unlinkat(int dirfd, const char* path, int flags) { return remove_at(dirfd, path, flags); }
EXPORT int rmdir(const char* path) { return remove_at(AT_FDCWD, path, AT_REMOVEDIR); }
EXPORT int remove(const char* path) {
    struct stat s;
    const int folder = REAL(lstat)(path, &s) == 0 && S_ISDIR(s.st_mode);
    return remove_at(AT_FDCWD, path, folder ? AT_REMOVEDIR : 0);
}

// ---- looking ----

// A look at the path that CALL_COUNTER_STAT_ERRNO fails: its errno (0: none). `follows`: the
// look follows a link at the path.
static int stat_fault(int dirfd, const char* name, int flags, int follows) {
    char path[PATH_MAX];
    const int error = __atomic_load_n(&g_statErrno, __ATOMIC_RELAXED);
    if (error == 0 || name == NULL || ((flags & AT_EMPTY_PATH) != 0 && name[0] == '\0')) return 0;
    if (g_statFollowingOnly && !follows) return 0;
    if (!absolute(dirfd, name, path) || !inside(path, g_statUnder, g_statUnderLength)) return 0;
    if (g_statExact && strspn(path + g_statUnderLength, "/") != strlen(path + g_statUnderLength)) return 0;
    if (g_statTimes > 0 && __atomic_fetch_add(&g_statFailed, 1, __ATOMIC_SEQ_CST) >= g_statTimes) return 0;
    return error;
}

#define LOOK(dirfd, name, flags, follows, call)        \
    do {                                               \
        const int failed_ = stat_fault(dirfd, name, flags, follows); \
        if (failed_ != 0) {                            \
            errno = failed_;                           \
            return -1;                                 \
        }                                              \
        return call;                                   \
    } while (0)

EXPORT int stat(const char* name, struct stat* s) { LOOK(AT_FDCWD, name, 0, 1, REAL(stat)(name, s)); }
EXPORT int stat64(const char* name, struct stat64* s) { LOOK(AT_FDCWD, name, 0, 1, REAL(stat64)(name, s)); }
EXPORT int lstat(const char* name, struct stat* s) { LOOK(AT_FDCWD, name, 0, 0, REAL(lstat)(name, s)); }
EXPORT int lstat64(const char* name, struct stat64* s) { LOOK(AT_FDCWD, name, 0, 0, REAL(lstat64)(name, s)); }
EXPORT int fstatat(int dirfd, const char* name, struct stat* s, int flags) {
    LOOK(dirfd, name, flags, (flags & AT_SYMLINK_NOFOLLOW) == 0, REAL(fstatat)(dirfd, name, s, flags));
}
EXPORT int fstatat64(int dirfd, const char* name, struct stat64* s, int flags) {
    LOOK(dirfd, name, flags, (flags & AT_SYMLINK_NOFOLLOW) == 0, REAL(fstatat64)(dirfd, name, s, flags));
}

// ---- syncing ----

// A sync of the file or folder open as `fd`: counted, failed where faulted, skipped where
// asked, and journaled once done.
static int sync_fd(int fd, int data) {
    const long n = count_fd("fsync", fd);
    const int fault = sync_fault(fd) != 0 ? sync_fault(fd) : fail_fd(fd);
    if (fault != 0) {
        errno = fault;
        return -1;
    }
    if (g_skipSync > 0 && n == g_skipSync) return 0;
    const int result = data ? REAL(fdatasync)(fd) : REAL(fsync)(fd);
    struct stat s;
    if (result == 0 && g_powerCut && fstat(fd, &s) == 0) {
        if (S_ISDIR(s.st_mode)) commit_folder(node_of(&s));
        else commit_file(node_of(&s));
    }
    return result;
}

EXPORT int fsync(int fd) { return sync_fd(fd, 0); }
EXPORT int fdatasync(int fd) { return sync_fd(fd, 1); }
// Writes back a range, and no more: nothing a power cut keeps.
EXPORT int sync_file_range(int fd, off64_t at, off64_t size, unsigned flags) {
    count_fd("fsync", fd);
    return REAL(sync_file_range)(fd, at, size, flags);
}
EXPORT int syncfs(int fd) {
    const int result = REAL(syncfs)(fd);
    if (result == 0 && g_powerCut) commit_all();
    return result;
}
EXPORT void sync(void) {
    REAL(sync)();
    if (g_powerCut) commit_all();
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
            return rename_at((int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3], (unsigned)a[4]);
        case SYS_renameat: return rename_at((int)a[0], (const char*)a[1], (int)a[2], (const char*)a[3], 0);
        case SYS_rename: return rename_at(AT_FDCWD, (const char*)a[0], AT_FDCWD, (const char*)a[1], 0);
        case SYS_mkdirat: return mkdir_at((int)a[0], (const char*)a[1], (mode_t)a[2]);
        case SYS_unlinkat: return remove_at((int)a[0], (const char*)a[1], (int)a[2]);
        case SYS_fsync: return sync_fd((int)a[0], 0);
        case SYS_fdatasync: return sync_fd((int)a[0], 1);
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev: changing("write", (int)a[0]); break;
        default: break;
    }
    return REAL(syscall)(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
