#include "platform/folders.h"

#include "platform/disk_errors.h"
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// The path without trailing separators.
std::string Bare(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string ParentOf(const std::string& path) {
    const std::string p = Bare(path);
    const size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Both parents synced (once when they are the same folder): 0, or the errno
// of the first sync that failed.
int SyncParents(const std::string& a, const std::string& b) {
    const std::string first = ParentOf(a);
    const std::string second = ParentOf(b);
    int error = 0;
    FileReplace_SyncFolder(first, &error);
    int other = 0;
    if (second != first) FileReplace_SyncFolder(second, &other);
    return error != 0 ? error : other;
}

// The folder and every folder below it (links not followed) synced: 0, or
// the errno of the first sync that failed.
int SyncTree(const std::string& folder) {
    int error = 0;
    FileReplace_SyncFolder(folder, &error);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return error;
    std::vector<std::string> below;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (IsFolder(folder + "/" + name)) below.push_back(folder + "/" + name);
    }
    ::closedir(listing);
    for (const std::string& sub : below) {
        const int failed = SyncTree(sub);
        if (error == 0) error = failed;
    }
    return error;
}

// A move refused for the errno (noted, and left in errno).
FolderMoveResult Refused(int error) {
    DiskErrors_Note(DiskFailure::kFailed, error);
    errno = error;
    return FolderMoveResult::kRefused;
}

// A move made, its folders' syncs `error` (0: synced).
FolderMoveResult Moved(int error) {
    if (error == 0) return FolderMoveResult::kMoved;
    DiskErrors_Note(DiskFailure::kUnsynced, error);
    return FolderMoveResult::kMovedUnsynced;
}

// The end folder and the process that set it (0: none).
char g_endFolder[PATH_MAX];
pid_t g_endOwner = 0;
bool g_endAtExit = false;

// Folders nested deeper than this are left (each level holds a listing buffer on the stack).
constexpr int kEndFolderDepth = 24;

// Removes the entries of the open folder `folder`; links are removed, never followed.
void RemoveEntries(int folder, int depth) {
    alignas(dirent64) char listing[2048];
    // Removing entries while listing may hide some: listed again until a pass removes none.
    for (bool removed = true; removed;) {
        removed = false;
        if (::lseek(folder, 0, SEEK_SET) != 0) return;
        for (ssize_t n; (n = ::getdents64(folder, listing, sizeof listing)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const dirent64* entry = reinterpret_cast<const dirent64*>(listing + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                if (entry->d_type != DT_DIR && ::unlinkat(folder, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN && errno != EISDIR) continue;
                if (depth >= kEndFolderDepth) continue;
                // A folder without write rights of its own is given them first.
                (void)::fchmodat(folder, name, S_IRWXU, 0);
                const int below = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (below < 0) continue;
                RemoveEntries(below, depth + 1);
                ::close(below);
                if (::unlinkat(folder, name, AT_REMOVEDIR) == 0) removed = true;
            }
        }
    }
}

void RemoveEndFolderAtExit() { (void)Platform_RemoveEndFolder(); }

}  // namespace

std::string Platform_MakeUniqueFolder(const std::string& parent, const char* prefix) {
    std::string pattern = parent;
    while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
    pattern += "/";
    pattern += prefix;
    pattern += "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return std::string();
    return std::string(buffer.data());
}

void Platform_SetEndFolder(const std::string& folder) {
    if (folder.empty() || folder.size() >= sizeof g_endFolder) {
        g_endOwner = 0;
        g_endFolder[0] = '\0';
        return;
    }
    std::memcpy(g_endFolder, folder.c_str(), folder.size() + 1);
    g_endOwner = ::getpid();
    if (!g_endAtExit) {
        g_endAtExit = true;
        ::atexit(&RemoveEndFolderAtExit);
    }
}

bool Platform_RemoveEndFolder() {
    const bool ours = g_endOwner != 0 && g_endOwner == ::getpid();
    if (ours) {
        // The folder itself must be a folder, not a link to one.
        const int folder = ::open(g_endFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0) {
            RemoveEntries(folder, 0);
            ::close(folder);
            (void)::rmdir(g_endFolder);
        }
    }
    g_endOwner = 0;
    g_endFolder[0] = '\0';
    return ours;
}

FolderMoveResult Platform_RenameFolder(const std::string& source, const std::string& target) {
    const std::string from = Bare(source);
    const std::string to = Bare(target);
    if (!IsFolder(from)) return Refused(ENOTDIR);
    // What cannot be synced is not moved.
    if (const int unsynced = SyncTree(from); unsynced != 0) return Refused(unsynced);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without the no-replace flag: the free name is checked first.
        if (errno != EINVAL) return Refused(errno);
        struct stat taken;
        if (::lstat(to.c_str(), &taken) == 0) return Refused(EEXIST);
        if (::rename(from.c_str(), to.c_str()) != 0) return Refused(errno);
    }
    return Moved(SyncParents(from, to));
}

FolderMoveResult Platform_ExchangeFolders(const std::string& first, const std::string& second) {
    const std::string a = Bare(first);
    const std::string b = Bare(second);
    if (!IsFolder(a) || !IsFolder(b)) return Refused(ENOTDIR);
    if (const int unsynced = SyncTree(a); unsynced != 0) return Refused(unsynced);
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system that cannot exchange: no failure of the disk.
        if (errno == EINVAL) return FolderMoveResult::kRefused;
        return Refused(errno);
    }
    return Moved(SyncParents(a, b));
}
