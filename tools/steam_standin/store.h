// The stand-in's files: records of "key=value" lines with escaped values,
// strict number fields, safe names, and folder copies that never follow links.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_replace.h"

namespace standin {

namespace fs = std::filesystem;

// A message about refused data or a failed operation (to the runtime's
// warning hook once it is set, else standard error).
void Warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

using Record = std::vector<std::pair<std::string, std::string>>;

constexpr uintmax_t kMaxRecordBytes = 4u << 20;

// Reads a record file: every line "key=value" (keys of letters, digits, "_", "-", "."),
// values with "\\", "\n" and "\r" escaped, at most `limit` bytes. False with the reason
// when the file is missing, a link, too large or malformed.
bool ReadRecord(const fs::path& file, Record& out, std::string& why, uintmax_t limit = kMaxRecordBytes);
// The same for a file named relative to an open folder (AT_FDCWD: the working folder).
bool ReadRecordAt(int folder, const char* name, Record& out, std::string& why, uintmax_t limit);
// One line of a record: "key=value" with a good key and escapes; false with the reason.
bool ParseRecordLine(const std::string& row, std::string& key, std::string& value, std::string& why);
// The line of a key and its value (without the line end).
std::string RecordLine(const std::string& key, const std::string& value);
// Writes a record, replacing the file in one step.
FileReplaceResult WriteRecord(const fs::path& file, const Record& record);
// Replaces a file's text in one step, its folders made first.
FileReplaceResult ReplaceFile(const fs::path& file, const std::string& text);
// The first value of a key, or null.
const std::string* Find(const Record& record, const char* key);

// Whole-text numbers; false on any other character, a sign where none is
// allowed, or a value out of range.
bool ParseU64(const std::string& text, uint64_t& out);
bool ParseI64(const std::string& text, int64_t& out);
bool ParseU32(const std::string& text, uint32_t& out);
bool ParseI32(const std::string& text, int32_t& out);
bool ParseDouble(const std::string& text, double& out);

// A plain file name: not empty, no "/" or "\\", not "." or "..", at most 255 bytes.
bool IsPlainName(const std::string& name);
// A relative name of plain parts joined by "/" ("\\" read as "/").
bool SafeRelative(const std::string& name, std::string& out);
// True when no part of path below base is a symbolic link and path lies in base.
bool InsideWithoutLinks(const fs::path& base, const fs::path& path);
// Makes the missing folders of `folder` below `base`, one part at a time; false
// (nothing made below it) at the first part that is a link or not a folder, or
// when a call fails. *why (when given): which part is a link or not a folder,
// else which call failed and the cause the disk gave.
bool MakeFoldersWithoutLinks(const fs::path& base, const fs::path& folder, std::string* why = nullptr);
// The cause of an errno in words ("full", "read-only", "the disk reported an
// error", else the system's text).
std::string Cause(int error);

// What a copy of a folder (or of one file) would write: regular files and
// folders, links left out. Counting stops once a limit is passed.
struct CopySize {
    uint64_t entries = 0;  // files and folders
    uint64_t bytes = 0;
};
// False when the count passes either limit (the figures then stop there).
bool MeasureCopy(const fs::path& from, uint64_t maxEntries, uint64_t maxBytes, CopySize& size);
// Copies a folder's regular files and subfolders into the new folder `to`
// (links are left out; anything else but a plain file or folder fails it,
// noted as EINVAL), entry by entry in name order: each folder's entries
// are made, its files written and synced, then the folder synced, then its
// subfolders filled the same way. False at the first failure or once the copy
// passes a limit; what was made is left for the caller to remove.
bool CopyTree(const fs::path& from, const fs::path& to, uint64_t maxEntries, uint64_t maxBytes, CopySize& copied);
// Copies one regular file (never through a link) to the new file `to`, synced.
bool CopyOneFile(const fs::path& from, const fs::path& to, uint64_t maxBytes, CopySize& copied);
// Syncs a folder's entries to the disk. A file system that cannot sync a
// folder (EINVAL, EROFS, ENOTSUP) is no failure; any other error is (noted,
// DiskErrors_Note; the last one on this thread: LastSyncError).
bool SyncFolder(const fs::path& folder);
int LastSyncError();
// Puts the whole folder `staged` in the place of `target` in one step: when
// the target exists the two are exchanged (the old folder then lies at
// `staged`), else `staged` is renamed to it. Both folders' parents are synced.
// False with a message when that cannot be done; a target that exists where
// the file system cannot exchange is left as it was.
bool SwapIn(const fs::path& staged, const fs::path& target);
// Total size of the regular files below a folder (or of one file).
uint64_t SizeOf(const fs::path& path);
bool ReadFile(const fs::path& file, std::string& out);
// The same, false when the file holds more than `limit` bytes.
bool ReadFileWithin(const fs::path& file, uintmax_t limit, std::string& out);
// Replaces the file in one step; the old file stays when any write fails
// (kNotReplaced). kReplacedUnsynced: the new file is in place, but its
// folder's sync failed.
FileReplaceResult WriteFile(const fs::path& file, const void* data, size_t size);
// The same after making the file's folders, each synced into its parent;
// kReplacedUnsynced too when a folder made may not be on the disk.
FileReplaceResult WriteFileMakingFolders(const fs::path& file, const void* data, size_t size);
// Whether a write put the file in place; a message names `what` when it did
// not, or when it did but the disk reported an error.
bool InPlace(FileReplaceResult result, const std::string& what);
// Removes, each with a message, the hidden files (".<name>.saving") that
// replacements cut short left in the folder (not below it).
void RemoveCutShortWrites(const fs::path& folder);

// Calls `row(number, line)` for each non-empty line of the text (numbered
// from 1) until it returns false; false when it stopped early.
template <class Row>
bool ForEachLine(const std::string& text, Row row) {
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        ++number;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && !row(number, line)) return false;
    }
    return true;
}

}  // namespace standin
