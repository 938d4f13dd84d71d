// File handles over whole-file buffers, the numbered binary and text file
// slots of the scripts, and their built-ins.
#pragma once

#include <cstdint>

#include "runtime/core/functions.h"

class IBuffer;

// A whole file held in a buffer while open; a handle opened for writing
// writes the buffer's used bytes back when it is closed.
struct LoadSaveFile {
    IBuffer* buffer;    // its position is the read/write position
    uint8_t textMode;   // "t" in the open mode
    char* name;         // the path written back to; NULL when read only
    uint8_t writeBack;  // "w", "a" or "+" in the open mode
};

// A resolved path and a mode ("r", "w", "a", "+", "t"); NULL when a read-only
// open finds no file. Nothing reaches the disk before the close.
LoadSaveFile* LoadSaveFile_Open(const char* path, const char* mode);
void LoadSaveFile_Close(LoadSaveFile* file);
int LoadSaveFile_Tell(LoadSaveFile* file);
// Origin 0 from the start, 1 relative, 2 back from the end; the position.
int LoadSaveFile_Seek(LoadSaveFile* file, int offset, int origin);
bool LoadSaveFile_Eof(LoadSaveFile* file);
bool LoadSaveFile_Eoln(LoadSaveFile* file);
// The byte at the position; at the end the position moves one past the size
// and the low byte of the result is 0xFF.
int LoadSaveFile_GetChar(LoadSaveFile* file);
// Skips white space and reads a decimal number; false (and 0) when none stands there.
bool LoadSaveFile_ReadReal(LoadSaveFile* file, double* value);
int LoadSaveFile_Read(void* destination, int elementSize, int count, LoadSaveFile* file);
int LoadSaveFile_Write(const void* source, int elementSize, int count, LoadSaveFile* file);
// Writes a text with every lone line feed as carriage return and line feed.
void LoadSaveFile_WriteText(LoadSaveFile* file, const char* text);

// The slot tables: ids 1 to 31 of each kind.
constexpr int FILE_SLOT_COUNT = 32;
void File_ResetBinarySlots();
void File_ResetTextSlots();
// Shutdown: closes the binary files and empties the pending request list.
void File_CloseAllOpenFiles();

void F_FileBinOpen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileBinRewrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileBinClose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileBinPosition(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileBinSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileBinSeek(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileBinReadByte(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileBinWriteByte(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextOpenFromString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextOpenRead(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextOpenWrite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextOpenAppend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextClose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextReadString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextReadReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextReadln(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextEof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextEoln(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextWriteString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextWriteReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_FileTextWriteln(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
