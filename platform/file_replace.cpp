#include "platform/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kSuffix = ".saving";

thread_local uint64_t g_unsynced = 0;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool FileReplace_FolderSyncLost(int error) {
    switch (error) {
    case EINVAL:
    case EROFS:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
        return false;
    default:
        return true;
    }
}

bool FileReplace_SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return !FileReplace_FolderSyncLost(errno);
    const bool synced = ::fsync(fd) == 0 || !FileReplace_FolderSyncLost(errno);
    ::close(fd);
    return synced;
}

std::string FileReplace_TempPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = "." + name + kSuffix;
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
    if (path.empty() || path.back() == '/') return;
    struct stat target;
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && (S_ISDIR(target.st_mode) || ::access(path.c_str(), W_OK) != 0)) return;
    // A stale hidden file (or anything else by that name) goes first; the new
    // one is made afresh, never opened through a link.
    ::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return;
    // The replacement keeps the permissions of the file it replaces.
    if (exists && S_ISREG(target.st_mode)) ::fchmod(fd_, target.st_mode & 0777);
}

FileReplace::~FileReplace() { Abandon(); }

bool FileReplace::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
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
    if (fd_ < 0) return false;
    if (size >= size_) return true;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
    size_ = size;
    return ::fsync(fd_) == 0;
}

FileReplaceResult FileReplace::Commit() {
    if (fd_ < 0) return FileReplaceResult::kNotReplaced;
    if (published_) {
        const bool synced = !failed_ && ::fsync(fd_) == 0;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 || !synced) return FileReplaceResult::kNotReplaced;
        return unsynced_ ? FileReplaceResult::kReplacedUnsynced : FileReplaceResult::kReplaced;
    }
    if (failed_ || ::fsync(fd_) != 0) {
        Abandon();
        return FileReplaceResult::kNotReplaced;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        ::unlink(temp_.c_str());
        return FileReplaceResult::kNotReplaced;
    }
    // The rename reaches the disk with the folder's sync.
    if (FileReplace_SyncFolder(FolderOf(path_))) return FileReplaceResult::kReplaced;
    ++g_unsynced;
    return FileReplaceResult::kReplacedUnsynced;
}

FileReplaceResult FileReplace::Publish() {
    if (fd_ < 0) return FileReplaceResult::kNotReplaced;
    if (published_) {
        if (failed_) return FileReplaceResult::kNotReplaced;
        return unsynced_ ? FileReplaceResult::kReplacedUnsynced : FileReplaceResult::kReplaced;
    }
    if (failed_ || ::fsync(fd_) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        Abandon();
        return FileReplaceResult::kNotReplaced;
    }
    published_ = true;
    if (FileReplace_SyncFolder(FolderOf(path_))) return FileReplaceResult::kReplaced;
    unsynced_ = true;
    ++g_unsynced;
    return FileReplaceResult::kReplacedUnsynced;
}

void FileReplace::Abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (!published_) ::unlink(temp_.c_str());
}

uint64_t FileReplace_UnsyncedCount() { return g_unsynced; }

FileReplaceResult FileReplace_Write(const std::string& path, const void* data, size_t size) {
    FileReplace file(path);
    if (!file.IsOpen()) return FileReplaceResult::kNotReplaced;
    if (size > 0 && !file.Write(data, size)) return FileReplaceResult::kNotReplaced;
    return file.Commit();
}
