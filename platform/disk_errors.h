// What the disk said when a write failed: an errno named in the words the
// player and the console hear, and the failures of this thread's writes kept
// in order, so that a caller told only "not written" learns why.
#pragma once

#include <cstdint>
#include <string>

// The cause an errno stands for.
enum class DiskCause {
    kDiskError,  // an I/O error
    kFull,       // no room, no quota, too large
    kReadOnly,   // a read-only disk, no permission
    kUnknown,    // no errno (0)
    kOther,
};
DiskCause DiskCauseOf(int error);

// The cause in words: "the disk reported an error", "full", "read-only",
// "read-only or full" (0), else the system's text (its first letter in lower
// case).
std::string DiskCauseText(int error);

// How a write failed: a call that failed (the change was not made), or a
// folder's sync that failed once the change was made (a crash may undo it).
enum class DiskFailure { kFailed, kUnsynced };

// Notes a failure of this thread (the file replacements, folder making and
// folder moves note their own).
void DiskErrors_Note(DiskFailure kind, int error);
// Notes a look at a path (stat, lstat) that failed with the error as a failed
// call, unless the error only says the path is not there (ENOENT, ENOTDIR).
// True when it was noted.
bool DiskErrors_NoteLook(int error);
// The failures this thread has noted so far: a mark to look back to.
uint64_t DiskErrors_Mark();
// The errno of the first failure of the kind noted since the mark; 0 when
// none was. Only the latest failures are kept: past them, the oldest kept.
int DiskErrors_FirstSince(uint64_t mark, DiskFailure kind);
// The errno of the latest failure of the kind noted since the mark (the one
// that ended a call which gave up at its first failure); 0 when none was.
int DiskErrors_LastSince(uint64_t mark, DiskFailure kind);
