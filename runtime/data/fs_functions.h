// The file-system built-ins: existence tests, copies, renames and deletions in
// the save area, folders, the file search, attributes, file-name parts, the
// one-at-a-time legacy text file, the command line, the environment and
// starting programs.
#pragma once

#include "runtime/core/functions.h"
#include "runtime/data/execute.h"

void Function_File_Init();

// The search list of file_find_first.
void FileFind_Clear();
void FileFind_AddName(const char* name);
// Appends the names the mask (a resolved path whose last part may hold "*"
// and "?") finds with the requested attribute bits.
void FileFind_Search(const char* mask, int attributes);
// Attribute bits (read-only 1, hidden 2, folder 16) of the first entry the
// path matches; 0 when none.
int FileAttributesOf(const char* path);
// Closes the legacy text file (shutdown and tests).
void LegacyFile_Close();

void F_FileOpenRead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileOpenWrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileOpenAppend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileClose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileEof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileReadString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileReadReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileReadln(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileWriteString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileWriteReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileWriteln(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileRename(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DirectoryExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DirectoryCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DirectoryDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileFindFirst(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileFindNext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileFindClose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileAttributes(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FilenameName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FilenamePath(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FilenameDir(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FilenameDrive(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FilenameExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FilenameChangeExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExecuteProgram(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ExecuteShell(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ParameterCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ParameterString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_EnvironmentGetVariable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
