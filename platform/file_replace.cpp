/*
 * Replaces files by writing a hidden neighbour, syncing it, renaming it over the target and
 * syncing the folder, so that the target's name leads to the old content or the new. A FileReplace
 * goes from its constructor through Write to Commit; Publish does the rename early and keeps the
 * file open until Commit. Abandon, which the destructor also runs, drops what was not published.
 * The folder functions share a walk over open descriptors. Failures are noted in DiskErrors, a
 * lost folder sync apart from a failed change.
 */
#include "platform/file_replace.h"

#include "platform/disk_errors.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kSuffix = ".saving";

thread_local uint64_t g_unsynced = 0;

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool FileReplace_FolderSyncLost(int error) {
    switch (error) {
    // These say that the file system offers no sync for folders, so they are not counted as a lost
    // one.
    case EINVAL:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    // Where both names are the same number, a second case label would not compile.
    case EOPNOTSUPP:
#endif
        return false;
    default:
        return true;
    }
}

namespace {

// Syncs the folder `name` seen from `at`: 0, or the errno of a failure that
// FileReplace_FolderSyncLost counts.
int SyncFolderAt(int at, const char* name) {
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileReplace_FolderSyncLost(errno) ? errno : 0;
    // errno is taken before close, which could overwrite it.
    const int failed = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return failed != 0 && FileReplace_FolderSyncLost(failed) ? failed : 0;
}

// A walk down a path by open folders: each missing folder is made and synced
// into its parent before the walk goes into it.
struct FolderWalk {
    int fd = -1;         // the folder reached (a path descriptor)
    int error = 0;       // why the walk stopped
    int syncError = 0;   // the first parent's sync that failed
    // When set, a symbolic link is refused as a step, and so is "..".
    bool noLinks = false;

    explicit FolderWalk(const std::string& start)
        : fd(::open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), error(fd < 0 ? errno : 0) {}
    ~FolderWalk() {
        if (fd >= 0) ::close(fd);
    }
    // The destructor closes fd, so a copy would close it a second time.
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    int Open(const char* name) const {
        return ::openat(fd, name, O_PATH | O_DIRECTORY | O_CLOEXEC | (noLinks ? O_NOFOLLOW : 0));
    }

    // Goes into the folder `name`, made first when it is missing.
    bool Step(const std::string& name) {
        // A stopped walk stays stopped, so callers may set error or start Steps without checking
        // first.
        if (error != 0) return false;
        if (name == "..") {
            if (noLinks) return error = EINVAL, false;
        } else if (name.empty() || name == ".") {
            return true;
        }
        int next = Open(name.c_str());
        if (next < 0 && errno == ENOENT) {
            const bool made = ::mkdirat(fd, name.c_str(), 0777) == 0;
            // EEXIST means that somebody else made the folder since the look above; it is opened
            // like one that was there, and only a folder made here is synced.
            if (!made && errno != EEXIST) return error = errno, false;
            next = Open(name.c_str());
            // fsync refuses a path descriptor such as fd, so the parent is opened again as "." for
            // reading.
            if (next >= 0 && made && syncError == 0) syncError = SyncFolderAt(fd, ".");
        }
        if (next < 0) {
            error = errno;
            // The refusal of a link can come as ENOTDIR, just as for a plain file. A look at the
            // entry itself tells them apart and reports a link as ELOOP.
            struct stat s;
            if (noLinks && ::fstatat(fd, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(s.st_mode))
                error = ELOOP;
            return false;
        }
        ::close(fd);
        fd = next;
        return true;
    }

    // Walks the parts of `path` (relative to where the walk is).
    bool Steps(const std::string& path) {
        size_t at = 0;
        // "/a/b" gives the parts "", "a" and "b". Step skips the empty one, as WalkStart has
        // already put the walk at "/".
        while (at <= path.size()) {
            size_t slash = path.find('/', at);
            if (slash == std::string::npos) slash = path.size();
            if (!Step(path.substr(at, slash - at))) return false;
            at = slash + 1;
        }
        return true;
    }

    // A step that failed outweighs a lost sync. Each call notes the failure again, so call it
    // once, at the end of the walk.
    FolderMakeResult Result(int* out) const {
        const int e = error != 0 ? error : syncError;
        if (out != nullptr) *out = e;
        if (error != 0) {
            DiskErrors_Note(DiskFailure::kFailed, error);
            return FolderMakeResult::kNotMade;
        }
        if (syncError == 0) return FolderMakeResult::kMade;
        DiskErrors_Note(DiskFailure::kUnsynced, syncError);
        return FolderMakeResult::kMadeUnsynced;
    }
};

std::string WalkStart(const std::string& path) { return !path.empty() && path[0] == '/' ? "/" : "."; }

}  // namespace

bool FileReplace_SyncFolder(const std::string& folder, int* error) {
    const int failed = SyncFolderAt(AT_FDCWD, folder.c_str());
    if (error != nullptr) *error = failed;
    return failed == 0;
}

FolderMakeResult FileReplace_MakeFolders(const std::string& path, int* error) {
    FolderWalk walk(WalkStart(path));
    // An empty path would otherwise start at ".", take no step and count as made.
    if (path.empty()) walk.error = ENOENT;
    walk.Steps(path);
    return walk.Result(error);
}

FolderMakeResult FileReplace_MakeFoldersBelow(const std::string& base, const std::string& path, int* error) {
    namespace fs = std::filesystem;
    const fs::path b = fs::path(base).lexically_normal();
    // Works on the text alone: base "/data" and path "/data/x/../y" leave "y". A path outside the
    // base begins with "..", which Step refuses once noLinks is set.
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(b);
    FolderWalk walk(WalkStart(base));
    if (base.empty()) walk.error = ENOENT;
    else if (relative.empty() || relative.is_absolute()) walk.error = EINVAL;
    // The base itself may lead through links and is made when missing; the strict rule starts
    // below it.
    walk.Steps(base);
    walk.noLinks = true;
    for (const fs::path& part : relative)
        if (!walk.Step(part.string())) break;
    return walk.Result(error);
}

// Makes the last folder only: a missing parent is an error, and so is a folder that already
// exists. "a/b/" is split into parent "a" and name "b".
FolderMakeResult FileReplace_MakeNewFolder(const std::string& path, int* error, unsigned mode) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    if (slash != std::string::npos) name = name.substr(slash + 1);
    FolderWalk walk(parent);
    if (walk.error == 0 && (name.empty() || name == "." || name == "..")) walk.error = EEXIST;
    if (walk.error == 0 && ::mkdirat(walk.fd, name.c_str(), static_cast<mode_t>(mode)) != 0) walk.error = errno;
    if (walk.error == 0) walk.syncError = SyncFolderAt(walk.fd, ".");
    return walk.Result(error);
}

// Stays in the target's folder, since a rename can't cross file systems: "saves/one.dat" gives
// "saves/.one.dat.saving".
std::string FileReplace_TempPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = "." + name + kSuffix;
    // The dot and the suffix add 8 bytes, so with a limit of 255 names over 247 bytes take the
    // hash. The same name always gives the same hash, so a stale file is found again.
    if (temp.size() > NAME_MAX) {
        // A name near the limit: its hash stands in for it.
        uint64_t hash = 14695981039346656037ull;
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        char text[40];
        std::snprintf(text, sizeof text, ".%016llx", static_cast<unsigned long long>(hash));
        temp = std::string(text) + kSuffix;
    }
    return folder + temp;
}

FileReplace::FileReplace(const std::string& path) : path_(path), temp_(FileReplace_TempPath(path)) {
    if (path.empty() || path.back() == '/') {
        // Failed reads errno, so it is set by hand where no system call has failed.
        errno = EISDIR;
        Failed();
        return;
    }
    struct stat target;
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        Failed();
        return;
    }
    // A rename needs rights on the folder only, so without this test a write-protected file would
    // be replaced.
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        Failed();
        return;
    }
    // A stale hidden file (or anything else by that name) goes first; the new
    // one is made afresh, never opened through a link.
    ::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        Failed();
        return;
    }
    // The replacement keeps the permissions of the file it replaces.
    if (exists && S_ISREG(target.st_mode)) ::fchmod(fd_, target.st_mode & 0777);
}

FileReplace::~FileReplace() { Abandon(); }

bool FileReplace::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    // write may take only part of the data, so the loop goes on with the rest; size_ counts what
    // really went in.
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing with no error: no room.
            if (n == 0) errno = ENOSPC;
            Failed();
            // Part of the data may be in the file now. The flag refuses further writes and keeps
            // Commit and Publish from putting the torn file in place.
            failed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        size_ += static_cast<uint64_t>(n);
    }
    return true;
}

bool FileReplace::CutBack(uint64_t size) {
    // failed_ is not tested, so the file can be cut after a failed write too. A size at or past
    // size_ changes nothing.
    if (fd_ < 0) return false;
    if (size >= size_) return true;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 && Failed()) return false;
    size_ = size;
    return !(::fsync(fd_) != 0 && Failed());
}

FileReplaceResult FileReplace::Commit() {
    if (fd_ < 0) return FileReplaceResult::kNotReplaced;
    if (published_) {
        // The file already has its final name, so only its later writes need syncing. The
        // descriptor is closed even when that fails.
        const bool synced = !failed_ && !(::fsync(fd_) != 0 && Failed());
        const int fd = fd_;
        fd_ = -1;
        if ((::close(fd) != 0 && Failed()) || !synced) return FileReplaceResult::kNotReplaced;
        return unsynced_ ? FileReplaceResult::kReplacedUnsynced : FileReplaceResult::kReplaced;
    }
    if (failed_ || (::fsync(fd_) != 0 && Failed())) {
        Abandon();
        return FileReplaceResult::kNotReplaced;
    }
    const int fd = fd_;
    // Cleared before close, so that the destructor's Abandon finds nothing left to do.
    fd_ = -1;
    // close can report a late write error, so it is checked before the rename touches the target.
    if ((::close(fd) != 0 && Failed()) || (::rename(temp_.c_str(), path_.c_str()) != 0 && Failed())) {
        ::unlink(temp_.c_str());
        return FileReplaceResult::kNotReplaced;
    }
    // The rename reaches the disk with the folder's sync.
    if (FileReplace_SyncFolder(FolderOf(path_), &error_)) return FileReplaceResult::kReplaced;
    ++g_unsynced;
    DiskErrors_Note(DiskFailure::kUnsynced, error_);
    return FileReplaceResult::kReplacedUnsynced;
}

// The open descriptor follows the file through the rename, so Write goes on into the published
// file. A second call repeats the first one's outcome without touching the disk, or reports
// failure if a write has failed since.
FileReplaceResult FileReplace::Publish() {
    if (fd_ < 0) return FileReplaceResult::kNotReplaced;
    if (published_) {
        if (failed_) return FileReplaceResult::kNotReplaced;
        return unsynced_ ? FileReplaceResult::kReplacedUnsynced : FileReplaceResult::kReplaced;
    }
    if (failed_ || (::fsync(fd_) != 0 && Failed()) || (::rename(temp_.c_str(), path_.c_str()) != 0 && Failed())) {
        Abandon();
        return FileReplaceResult::kNotReplaced;
    }
    published_ = true;
    if (FileReplace_SyncFolder(FolderOf(path_), &error_)) return FileReplaceResult::kReplaced;
    unsynced_ = true;
    ++g_unsynced;
    DiskErrors_Note(DiskFailure::kUnsynced, error_);
    return FileReplaceResult::kReplacedUnsynced;
}

void FileReplace::Abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    // Once published, the hidden name has become the target, so nothing is removed.
    if (!published_) ::unlink(temp_.c_str());
}

uint64_t FileReplace_UnsyncedCount() { return g_unsynced; }

FileReplaceResult FileReplace_Write(const std::string& path, const void* data, size_t size, int* error) {
    FileReplace file(path);
    FileReplaceResult result = FileReplaceResult::kNotReplaced;
    // With size 0, data is not looked at and an empty file takes the target's place. If a write
    // fails, the destructor removes the hidden file.
    if (file.IsOpen() && (size == 0 || file.Write(data, size))) result = file.Commit();
    if (error != nullptr) *error = file.Error();
    return result;
}

// Always true, so that it can follow a failed call in a condition, as in "fsync(fd_) != 0 &&
// Failed()", and save errno before another call changes it.
bool FileReplace::Failed() {
    error_ = errno;
    DiskErrors_Note(DiskFailure::kFailed, error_);
    return true;
}
