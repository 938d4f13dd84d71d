// Folders that need the system: a fresh private folder for this run (removed
// when the process ends), and folders moved or exchanged in one step, synced
// (FileReplace_SyncFolder), each failure of a move noted (DiskErrors_Note).
#pragma once

#include <string>

// Creates a new folder, readable only by this user, inside `parent` with a
// name that starts with `prefix` and ends in random letters. Returns its path
// (no trailing "/"), or "" when it cannot be created.
std::string Platform_MakeUniqueFolder(const std::string& parent, const char* prefix);

// The folder this process made that ends with it: removed with its contents at
// exit and before the ends that skip the exit (Platform_RemoveEndFolder). Only
// the process that set it removes it; a forked child leaves its parent's. ""
// forgets it.
void Platform_SetEndFolder(const std::string& folder);

// Removes the end folder now, when this process set it (links inside removed,
// never followed), and forgets it. Allocates nothing: a fatal end or a signal
// handler may call it. True when the folder was this process's.
bool Platform_RemoveEndFolder();

// What a folder move did.
enum class FolderMoveResult {
    kRefused,        // nothing moved (errno tells why)
    kMoved,          // moved, and the move is on the disk
    kMovedUnsynced,  // moved, but a folder's sync failed: a crash may undo it
};

// Gives the folder `from` (a folder, not a link) the path `to`, which must be
// free, in one step. The folder and its sub-folders are synced first, so
// that it arrives whole (refused when that sync fails), then the folders
// holding both paths.
FolderMoveResult Platform_RenameFolder(const std::string& from, const std::string& to);

// Exchanges two existing folders (not links) in one step, each taking the
// other's path; `a` and its sub-folders are synced first (refused when that
// fails), then the folders holding both. Refused with errno EINVAL where the
// file system cannot exchange.
FolderMoveResult Platform_ExchangeFolders(const std::string& a, const std::string& b);
