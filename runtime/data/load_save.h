// The save area and the path rules: names from scripts resolved for reading
// (the game folder) and writing (the save area), whole files, the lists of
// places the user opened up (dialog picks, Workshop folders), folders and the
// parts of a path.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/disk_errors.h"
#include "platform/file_replace.h"
#include "platform/folders.h"

// ---- resolution and whole files ----
// The path to read from or write to; "" when the name is not allowed or the
// result does not fit the buffer.
void LoadSave_GetReadFileName(char* out, int size, const char* name);
void LoadSave_GetSaveFileName(char* out, int size, const char* name);
// Whether the read or save path of the name opens for reading.
bool LoadSave_ReadFileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);
// Why the save path of the name does not open for reading: 0 when it opens,
// EPERM for a name (or a link on its way) the save area refuses, EISDIR for a
// folder, EINVAL for anything else that is not a plain file, else the errno
// of the call that failed (ENOENT when nothing is there).
int LoadSave_SaveFileOpenError(const char* name);
// A new block (memory manager) with the whole file at the read or save path
// of the name; NULL when it does not open. *size is left alone on failure.
uint8_t* LoadSave_ReadFile(const char* name, int* size);
uint8_t* LoadSave_ReadSaveFile(const char* name, int* size);
// The whole file at a resolved path.
uint8_t* LoadSave_ReadWholeFile(const char* path, int* size);
// Whether a resolved path opens for reading.
bool LoadSave_CanOpen(const char* path);
// Writes the bytes to the save path of the name, its folders made first, each
// synced into its parent (FileReplace_MakeFolders). The file is replaced in
// one step: false, and the old file unchanged, when a folder cannot be made or
// any write fails; true once the new file is in place, also when a folder's
// sync then failed (LoadSave_InPlace). *error (when given): when false, the
// errno of the call that failed; when true, that of a folder sync that failed
// (a crash may still undo the write), else 0.
bool LoadSave_WriteFile(const char* name, const void* data, int length, int* error = nullptr);
// Whether a replacement put its new file in place. One whose folder sync
// failed (with `error`, FileReplace::Error) gets a console line naming the
// file and the cause, which stays: a crash may still undo it.
bool LoadSave_InPlace(FileReplaceResult result, const char* path, int error);
// The console line of a folder made whose parent's sync failed with `error`.
void LoadSave_TellFolderUnsynced(const char* folder, int error);
// The files this thread put in place whose folder sync failed, counted
// (FileReplace_UnsyncedCount): a rise tells a caller that the disk reported an
// error for a file it wrote.
uint64_t LoadSave_UnsyncedWrites();
// Deletes the file at the save path of the name; true when it was deleted.
bool LoadSave_DeleteFile(const char* name);
// Folders of the save area moved in one step, synced (Platform_RenameFolder,
// Platform_ExchangeFolders): the folder `from` takes the free name `to`; two
// folders exchange their names. A name that is not allowed is refused.
FolderMoveResult LoadSave_RenameFolder(const char* from, const char* to);
FolderMoveResult LoadSave_ExchangeFolders(const char* a, const char* b);
// Opens the path unchanged (no resolution).
std::FILE* LoadSave_fopen(const char* path, const char* mode);

// ---- places outside the save area and the game folder ----
struct PathListNode {
    PathListNode* next;
    char* path;      // own copy
    uint8_t prefix;  // 1: every path below it, 0: this path only
};
// Paths picked in open dialogs.
extern PathListNode* ReadPathList;
// Paths picked in save dialogs, Workshop item folders and "temprloc" folders.
extern PathListNode* SavePathList;
void PathList_Add(PathListNode*& head, const char* path, uint8_t prefix);
// A prefix node the path lies in, or an exact node equal to the path
// (A to Z compared without case).
bool MatchesPathPrefixList(const PathListNode* head, const char* path);
// Prefix nodes only.
bool MatchesPathList(const PathListNode* head, const char* path);
// Empties a list (tests and shutdown).
void PathList_Clear(PathListNode*& head);

// ---- folders, path parts and the environment ----
bool File_Exists(const char* path);
bool Directory_Exists(const char* path);
// Creates one new folder and syncs it into its parent (a console line when
// that sync fails); false when it was not made (it was there, or cannot be).
bool CreateDirectoryUTF8(const char* path);
// Creates the folder and every missing parent, each synced into its parent; cuts one trailing separator
// off the text. True when the folder exists afterwards.
bool CreateDirectoryRecursive(char* path);
// Creates the folder part of a file path with all parents.
void CreateDirectoryForFile(const char* path);
// Removes a folder with everything in it; links are removed, never followed.
void IO_DirectoryDestroy(const char* path);
bool DeleteDirectoryTree(const char* path);
// New copies (memory manager) of the current folder and of the parts of a path.
char* GetCurrentDirectoryUTF8();
char* GetDirectoryPart(const char* path);
char* GetFileNamePart(const char* path);
char* GetFileExtension(const char* path);
char* GetDrivePart(const char* path);
// Removes one trailing separator from a text of two or more characters.
void StripTrailingBackslash(char* text);
// A new copy of the variable's value, NULL when it is not set.
char* GetEnvUTF8(const char* name);
// A new text holding the first `length` bytes of `text` (MEM_FREE it).
char* LoadSave_CopyRange(const char* text, size_t length);
