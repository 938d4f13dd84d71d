// Whole files replaced in one step: the bytes go to a hidden file beside the
// target, which takes the target's place only once every write, the sync to
// the disk and the close have worked. On any failure the hidden file is
// removed and the target stays byte for byte as it was. Every call that
// fails here, and every folder sync that fails after a change, is noted
// (DiskErrors_Note) with its errno.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

// What a replacement did.
enum class FileReplaceResult {
    kNotReplaced,       // the target is as it was (the hidden file gone)
    kReplaced,          // the new file is in place, and on the disk
    kReplacedUnsynced,  // the new file is in place, but its folder's sync failed: a crash may undo it
};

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
    // The errno of the call that failed (the open, a write, a sync, the
    // close, the rename, or the folder's sync of a kReplacedUnsynced); 0 when
    // none did.
    int Error() const { return error_; }
    // Appends the bytes; false (and every later write and the commit fail)
    // when the disk takes fewer.
    bool Write(const void* data, size_t size);
    // Syncs and closes the hidden file, renames it over the target and syncs
    // the folder. kNotReplaced when any step before the rename failed, or the
    // rename itself: the target is then unchanged and the hidden file gone.
    // kReplacedUnsynced when only the folder's sync failed
    // (FileReplace_SyncFolder): the target holds the new bytes, which a crash
    // may still undo.
    FileReplaceResult Commit();
    // For a file written piece by piece that must stay whole when the program
    // ends without a commit: syncs what was written and renames the hidden
    // file over the target at once. Later writes go on into the target; the
    // commit then syncs and closes it. kNotReplaced (the target unchanged,
    // the hidden file gone) as Commit; kReplacedUnsynced when the folder's
    // sync failed, the file then in place all the same. Once published it
    // gives the same again, kNotReplaced after a failed write. The commit of
    // a published file is kNotReplaced when a write or its sync failed (the
    // file is then the target, its end perhaps not on the disk).
    FileReplaceResult Publish();
    // Closes and removes the hidden file; the target is left alone. After
    // Publish it only closes the file.
    void Abandon();
    // The bytes the file holds from its writes, a write that failed part way
    // included.
    uint64_t Size() const { return size_; }
    // Cuts the file back to its first `size` bytes and syncs it, so that a
    // write that failed part way leaves nothing of itself; false when the cut
    // or its sync failed. Later writes are still refused.
    bool CutBack(uint64_t size);

private:
    // Keeps (and notes, DiskErrors_Note) the errno of the call that just
    // failed; true.
    bool Failed();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    uint64_t size_ = 0;
    bool failed_ = false;
    bool published_ = false;
    bool unsynced_ = false;
    int error_ = 0;
};

// How many replacements made on the calling thread ended kReplacedUnsynced
// (a publish counts once): a caller told only "in place" learns from it
// that the disk reported an error since it last looked.
uint64_t FileReplace_UnsyncedCount();

// Whether a folder sync that failed with `error` leaves a change of the
// folder's entries possibly off the disk: an I/O error, no room, no quota, a
// disk turned read-only after the change (and any error that is not the file
// system's lack of folder syncs).
bool FileReplace_FolderSyncLost(int error);

// Syncs a folder's entries (a rename in it) to the disk. False when the sync
// failed in a way FileReplace_FolderSyncLost counts (*error, when given, then
// its errno, else 0); a file system that does not sync folders (EINVAL,
// ENOTSUP) counts as synced.
bool FileReplace_SyncFolder(const std::string& folder, int* error = nullptr);

// The whole file in one step (see FileReplace): whether it replaced or made
// the target, and whether that reached the disk. *error (when given): the
// errno of the call that failed (FileReplace::Error), else 0.
FileReplaceResult FileReplace_Write(const std::string& path, const void* data, size_t size, int* error = nullptr);

// What making a folder did.
enum class FolderMakeResult {
    kNotMade,       // the folder is not there (the errno tells why)
    kMade,          // it is there: each folder made was synced into its parent
    kMadeUnsynced,  // it is there, but a parent's sync failed: a crash may take a folder made back
};

// Makes the folder `path` and each missing folder above it, one at a time,
// each new one synced into its parent before the next is made in it. Links
// on the way are followed. An existing folder is kMade. *error (when given):
// the errno of the call that failed (kNotMade: why it is not there;
// kMadeUnsynced: the parent's sync), else 0. A part that is a file: ENOTDIR.
FolderMakeResult FileReplace_MakeFolders(const std::string& path, int* error = nullptr);

// The same for a folder below `base`: `base` is made as above, but no part
// of `path` below it may be a link (ELOOP) or lie outside it ("..": EINVAL),
// and nothing is made below the first part that is not a folder (ENOTDIR).
FolderMakeResult FileReplace_MakeFoldersBelow(const std::string& base, const std::string& path, int* error = nullptr);

// Makes the one new folder `path` with the permissions `mode` (less the
// process's mask; its parent must be there; anything by that name, a link
// included, refuses it: EEXIST) and syncs it into its parent.
FolderMakeResult FileReplace_MakeNewFolder(const std::string& path, int* error = nullptr, unsigned mode = 0777);
