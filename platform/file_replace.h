// Whole files replaced in one step: the bytes go to a hidden file beside the
// target, which takes the target's place only once every write, the sync to
// the disk and the close have worked. On any failure the hidden file is
// removed and the target stays byte for byte as it was.
#pragma once

#include <cstddef>
#include <string>

// The hidden file beside `path` that a replacement writes first: the same
// folder, "." + the file name + ".saving" (a shorter fixed name when that
// would be too long for the file system).
std::string FileReplace_TempPath(const std::string& path);

class FileReplace {
public:
    // Opens the hidden file beside `path` (a stale one from an earlier write
    // is replaced). Refused (not open): a target that is a folder, or one that
    // exists and may not be written.
    explicit FileReplace(const std::string& path);
    // What was not committed is removed.
    ~FileReplace();
    FileReplace(const FileReplace&) = delete;
    FileReplace& operator=(const FileReplace&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Appends the bytes; false (and every later write and the commit fail)
    // when the disk takes fewer.
    bool Write(const void* data, size_t size);
    // Syncs and closes the hidden file, renames it over the target and syncs
    // the folder. False when any step before the rename failed, or the rename
    // itself: the target is then unchanged and the hidden file gone. False as
    // well when the folder's sync failed (FileReplace_SyncFolder): the target
    // then holds the new bytes, which a crash may still undo.
    bool Commit();
    // For a file written piece by piece that must stay whole when the program
    // ends without a commit: syncs what was written and renames the hidden
    // file over the target at once. Later writes go on into the target; the
    // commit then syncs and closes it. False (the target unchanged, the
    // hidden file gone) as Commit; after a failed folder sync the target is
    // the file, and every later write and the commit fail.
    bool Publish();
    // Closes and removes the hidden file; the target is left alone. After
    // Publish it only closes the file.
    void Abandon();

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    bool published_ = false;
};

// Whether a folder sync that failed with `error` leaves a change of the
// folder's entries possibly off the disk: an I/O error, no room, no quota
// (and any error that is not the file system's lack of folder syncs).
bool FileReplace_FolderSyncLost(int error);

// Syncs a folder's entries (a rename in it) to the disk. False when the sync
// failed in a way FileReplace_FolderSyncLost counts; a file system that does
// not sync folders (EINVAL, ENOTSUP) counts as synced.
bool FileReplace_SyncFolder(const std::string& folder);

// The whole file in one step (see FileReplace); true when it replaced or made
// the target.
bool FileReplace_Write(const std::string& path, const void* data, size_t size);
