#include "store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/disk_errors.h"
#include "platform/file_replace.h"

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace standin {

namespace {

bool KeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool Unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) return false;
        switch (in[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

std::string Escape(const std::string& in) {
    std::string out;
    for (char c : in) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}
}  // namespace

bool ParseRecordLine(const std::string& row, std::string& key, std::string& value, std::string& why) {
    const size_t equals = row.find('=');
    if (equals == std::string::npos || equals == 0) {
        why = "is not key=value";
        return false;
    }
    key = row.substr(0, equals);
    for (char c : key) {
        if (!KeyChar(c)) {
            why = "has a bad key";
            return false;
        }
    }
    if (!Unescape(row.substr(equals + 1), value)) {
        why = "has a bad escape";
        return false;
    }
    return true;
}

std::string RecordLine(const std::string& key, const std::string& value) { return key + "=" + Escape(value); }

bool ReadRecordAt(int folder, const char* name, Record& out, std::string& why, uintmax_t limit) {
    out.clear();
    // Never through a link, and a special file is never waited on.
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        why = "missing";
        return false;
    }
    if (static_cast<uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        why = "too large";
        return false;
    }
    // One byte more than the file holds: a short read is its end.
    std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    bool failed = false;
    for (;;) {
        if (got == text.size()) text.resize(got + 4096);  // a file that grew since
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (got < text.size() || got > limit) break;
    }
    ::close(fd);
    text.resize(got);
    if (failed || got > limit) {
        why = failed ? "unreadable" : "too large";
        return false;
    }
    return ForEachLine(text, [&](int line, const std::string& row) {
        std::string key, value, fault;
        if (!ParseRecordLine(row, key, value, fault)) {
            why = "line " + std::to_string(line) + " " + fault;
            return false;
        }
        out.emplace_back(std::move(key), std::move(value));
        return true;
    });
}

bool ReadRecord(const fs::path& file, Record& out, std::string& why, uintmax_t limit) {
    return ReadRecordAt(AT_FDCWD, file.c_str(), out, why, limit);
}

FileReplaceResult WriteRecord(const fs::path& file, const Record& record) {
    std::string text;
    for (const auto& [key, value] : record) text += RecordLine(key, value) + "\n";
    return ReplaceFile(file, text);
}

FileReplaceResult ReplaceFile(const fs::path& file, const std::string& text) {
    return WriteFileMakingFolders(file, text.data(), text.size());
}

const std::string* Find(const Record& record, const char* key) {
    for (const auto& pair : record)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

bool ParseU64(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

bool ParseI64(const std::string& text, int64_t& out) {
    const bool negative = !text.empty() && text[0] == '-';
    uint64_t magnitude = 0;
    if (!ParseU64(negative ? text.substr(1) : text, magnitude)) return false;
    if (negative ? magnitude > 9223372036854775808ull : magnitude > 9223372036854775807ull) return false;
    out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool ParseU32(const std::string& text, uint32_t& out) {
    uint64_t value = 0;
    if (!ParseU64(text, value) || value > UINT32_MAX) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool ParseI32(const std::string& text, int32_t& out) {
    int64_t value = 0;
    if (!ParseI64(text, value) || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool ParseDouble(const std::string& text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == '\n' || c == '\r') return false;
    return true;
}

bool SafeRelative(const std::string& name, std::string& out) {
    out.clear();
    std::string text = name;
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] == '/' || text.size() > 1024) return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part.empty() || !IsPlainName(part)) return false;
        if (!out.empty()) out += '/';
        out += part;
        start = end + 1;
    }
    return !out.empty();
}

bool InsideWithoutLinks(const fs::path& base, const fs::path& path) {
    const fs::path b = base.lexically_normal();
    const fs::path p = path.lexically_normal();
    const fs::path relative = p.lexically_relative(b);
    if (relative.empty() || relative.is_absolute()) return false;
    fs::path walked = b;
    for (const fs::path& part : relative) {
        if (part == "..") return false;
        if (part == ".") continue;
        walked /= part;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(walked, error))) return false;
    }
    return true;
}

std::string Cause(int error) { return DiskCauseText(error); }

namespace {

// Why making `folder` below `base` stopped with `error`: the first part below
// the base that is a link or not a folder (looked at without following it),
// else the call that failed on the first part that is missing.
std::string WhyNotMade(const fs::path& base, const fs::path& folder, int error) {
    const fs::path b = base.lexically_normal();
    const fs::path relative = folder.lexically_normal().lexically_relative(b);
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
        return "it does not lie in " + b.string();
    // The parts of the base (reached through links, as it is made) and those below it.
    std::vector<fs::path> parts;
    fs::path walked;
    for (const fs::path& part : b) parts.push_back(walked /= part);
    const size_t baseParts = parts.size();
    for (const fs::path& part : relative) parts.push_back(walked /= part);
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool below = i >= baseParts;
        struct stat st {};
        if ((below ? ::lstat(parts[i].c_str(), &st) : ::stat(parts[i].c_str(), &st)) != 0) {
            if (errno != ENOENT)
                return std::string(below ? "lstat " : "stat ") + parts[i].string() + " failed (" + Cause(errno) + ")";
            return "mkdir " + parts[i].string() + " failed (" + Cause(error) + ")";
        }
        if (below && S_ISLNK(st.st_mode)) return parts[i].string() + " is a link";
        if (!S_ISDIR(st.st_mode)) return parts[i].string() + " is not a folder";
    }
    return "opening a folder of it failed (" + Cause(error) + ")";
}

}  // namespace

bool MakeFoldersWithoutLinks(const fs::path& base, const fs::path& folder, std::string* why) {
    int error = 0;
    const FolderMakeResult made = FileReplace_MakeFoldersBelow(base.string(), folder.string(), &error);
    if (made == FolderMakeResult::kMadeUnsynced)
        Warn("%s: its folder could not be synced (%s)\n", folder.string().c_str(), Cause(error).c_str());
    if (made == FolderMakeResult::kNotMade && why != nullptr) *why = WhyNotMade(base, folder, error);
    return made != FolderMakeResult::kNotMade;
}

bool MeasureCopy(const fs::path& from, uint64_t maxEntries, uint64_t maxBytes, CopySize& size) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(from, error);
    if (fs::is_regular_file(status)) {
        const uintmax_t bytes = fs::file_size(from, error);
        size.entries += 1;
        size.bytes += error ? 0 : bytes;
        return size.entries <= maxEntries && size.bytes <= maxBytes;
    }
    if (!fs::is_directory(status)) return true;
    // Folders are walked without recursion, so depth costs no stack.
    std::vector<fs::path> folders{from};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            const fs::file_status s = entry.symlink_status(error);
            if (fs::is_directory(s)) {
                folders.push_back(entry.path());
            } else if (fs::is_regular_file(s)) {
                const uintmax_t bytes = entry.file_size(error);
                size.bytes += error ? 0 : bytes;
            } else {
                continue;
            }
            size.entries += 1;
            if (size.entries > maxEntries || size.bytes > maxBytes) return false;
        }
    }
    return true;
}

namespace {

// Reads and writes until the whole count is through; false on an error,
// with errno set: a write that takes no byte of a count left over (a short
// write that ends there) is one with no room.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR; }

}  // namespace

// Every call that fails notes its errno (DiskErrors_Note), so that the
// caller's answer names it.
bool CopyOneFile(const fs::path& from, const fs::path& to, uint64_t maxBytes, CopySize& copied) {
    const auto failed = [] {
        DiskErrors_Note(DiskFailure::kFailed, errno);
        return false;
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return failed();
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        failed();
        ::close(in);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // Not a plain file any more (it was one when it was listed): refused as such.
        Warn("%s not copied: not a plain file\n", from.string().c_str());
        DiskErrors_Note(DiskFailure::kFailed, EINVAL);
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        failed();
        ::close(in);
        return false;
    }
    copied.entries += 1;
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = failed();
        if (n <= 0) break;
        copied.bytes += static_cast<uint64_t>(n);
        if (copied.bytes > maxBytes) {
            ok = false;
            break;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
            ok = failed();
            break;
        }
    }
    ::close(in);
    if (ok && ::fsync(out) != 0) ok = failed();
    if (!CloseChecked(out)) ok = ok && failed();
    return ok;
}

bool CopyTree(const fs::path& from, const fs::path& to, uint64_t maxEntries, uint64_t maxBytes, CopySize& copied) {
    if (FileReplace_MakeNewFolder(to.string(), nullptr, 0755) != FolderMakeResult::kMade) return false;
    // Folders are filled one after another from a list, so depth costs no stack.
    std::vector<std::pair<fs::path, fs::path>> folders{{from, to}};
    while (!folders.empty()) {
        const auto [source, target] = std::move(folders.back());
        folders.pop_back();
        std::vector<std::pair<std::string, fs::file_type>> entries;
        std::error_code error;
        for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
            const fs::file_status status = it->symlink_status(error);
            if (error) return false;
            entries.emplace_back(it->path().filename().string(), status.type());
        }
        if (error) return false;
        std::sort(entries.begin(), entries.end());
        std::vector<std::pair<fs::path, fs::path>> below;
        for (const auto& [name, type] : entries) {
            if (type == fs::file_type::symlink) {
                Warn("link %s not copied\n", (source / name).string().c_str());
            } else if (type == fs::file_type::directory) {
                if (++copied.entries > maxEntries ||
                    FileReplace_MakeNewFolder((target / name).string(), nullptr, 0755) != FolderMakeResult::kMade)
                    return false;
                below.emplace_back(source / name, target / name);
            } else if (type == fs::file_type::regular) {
                if (copied.entries >= maxEntries || !CopyOneFile(source / name, target / name, maxBytes, copied))
                    return false;
            } else {
                // A pipe, a socket or a device is never opened: refused as not a plain file.
                Warn("%s not copied: not a plain file\n", (source / name).string().c_str());
                DiskErrors_Note(DiskFailure::kFailed, EINVAL);
                return false;
            }
        }
        if (!SyncFolder(target)) return false;
        folders.insert(folders.end(), below.rbegin(), below.rend());
    }
    return true;
}

namespace {
thread_local int g_lastSyncError = 0;
thread_local int g_lastWriteError = 0;
}  // namespace

bool SyncFolder(const fs::path& folder) {
    int error = 0;
    if (FileReplace_SyncFolder(folder.string(), &error)) return true;
    g_lastSyncError = error;
    DiskErrors_Note(DiskFailure::kUnsynced, error);
    return false;
}

int LastSyncError() { return g_lastSyncError; }

bool SwapIn(const fs::path& staged, const fs::path& target) {
    if (::syscall(SYS_renameat2, AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        const int why = errno;
        struct stat st {};
        const bool absent = ::lstat(target.c_str(), &st) != 0 && errno == ENOENT;
        if (!absent || (why != ENOENT && why != EINVAL && why != ENOSYS)) {
            Warn("%s not replaced: %s\n", target.string().c_str(), std::strerror(why));
            return false;
        }
        if (::rename(staged.c_str(), target.c_str()) != 0) {
            Warn("%s not made: %s\n", target.string().c_str(), std::strerror(errno));
            return false;
        }
    }
    const bool synced = SyncFolder(target.parent_path()) &&
                        (staged.parent_path() == target.parent_path() || SyncFolder(staged.parent_path()));
    if (!synced)
        Warn("%s: its folder could not be synced (%s)\n", target.string().c_str(), Cause(LastSyncError()).c_str());
    return synced;
}

uint64_t SizeOf(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_regular_file(status)) return fs::file_size(path, error);
    if (!fs::is_directory(status)) return 0;
    uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) total += SizeOf(entry.path());
    return total;
}

bool ReadFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReadFileWithin(const fs::path& file, uintmax_t limit, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.clear();
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (out.size() + static_cast<size_t>(in.gcount()) > limit) return false;
        out.append(buffer, static_cast<size_t>(in.gcount()));
    }
    return !in.bad();
}

void RemoveCutShortWrites(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return;
    const std::string suffix = ".saving";
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code type;
        if (name.size() > suffix.size() + 1 && name[0] == '.' && name.ends_with(suffix) &&
            fs::is_regular_file(entry.symlink_status(type)))
            stale.push_back(entry.path());
    }
    for (const fs::path& file : stale)
        if (fs::remove(file, error)) Warn("%s removed: a write of it was cut short\n", file.string().c_str());
}

FileReplaceResult WriteFile(const fs::path& file, const void* data, size_t size) {
    return FileReplace_Write(file, data, size, &g_lastWriteError);
}

FileReplaceResult WriteFileMakingFolders(const fs::path& file, const void* data, size_t size) {
    int folderError = 0;
    const FolderMakeResult folders = FileReplace_MakeFolders(file.parent_path().string(), &folderError);
    const FileReplaceResult written = WriteFile(file, data, size);
    // The folders' error is the cause to tell when they were not made, or when
    // only their sync failed.
    if (folders == FolderMakeResult::kNotMade) g_lastWriteError = folderError;
    if (folders == FolderMakeResult::kMadeUnsynced && written == FileReplaceResult::kReplaced) {
        g_lastWriteError = folderError;
        return FileReplaceResult::kReplacedUnsynced;
    }
    return written;
}

bool InPlace(FileReplaceResult result, const std::string& what) {
    switch (result) {
        case FileReplaceResult::kReplaced: return true;
        case FileReplaceResult::kReplacedUnsynced:
            Warn("%s was written, but its folder's sync failed (%s): a crash may still undo it\n", what.c_str(),
                 Cause(g_lastWriteError).c_str());
            return true;
        case FileReplaceResult::kNotReplaced: break;
    }
    Warn("%s could not be written (%s)\n", what.c_str(), Cause(g_lastWriteError).c_str());
    return false;
}

}  // namespace standin
