// The built-in variables of the game rather than of one instance (room,
// score, view_xview, mouse_x, current_year, argument0 ...): getters and
// setters over the runtime's globals and the current room, and their
// registration after the instance group.
#pragma once

#include <cstdint>
#include <ctime>

#include "runtime/core/fwd.h"

// The id of the first global built-in variable (the instance group's size).
extern int BuiltinInstanceVariableCount;

// Registers the global group (and the system services' variables last).
void InitGlobalVariables();
// The whole registration: a cleared table, the instance group, the global group.
void Variable_BuiltIn_Init();

// Keeps the working directory of the game file: the path up to its last "/",
// else its last "\", else empty. A second call keeps the first text.
void Variable_BuiltIn_InitWorkingDirectory(const char* archivePath);
// The kept text ("" before the first call); its reset (tests, a new cycle).
const char* Variable_BuiltIn_WorkingDirectory();
void Variable_BuiltIn_FreeWorkingDirectory();

// Calls into the input, system and font services.
double GetMouseRoomX(int device);
double GetMouseRoomY(int device);
int IO_GetMouseButton(int device);
int IO_GetMouseLastButton(int device);
void IO_SetMouseButton(int button, int device);
void IO_SetMouseLastButton(int button, int device);
int IO_GetKey();
int IO_GetLastKey();
void IO_SetKey(int key);
void IO_SetLastKey(int key);
int IO_GetLastChar();
void IO_SetLastChar(int character);
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* text);
// A heap copy of the temporary folder's path; the caller frees it.
char* IO_GetTempDirectory();
// The current calendar time, local or UTC by the date time-zone setting.
struct tm Date_CurrentTm();
// The real frame rate the frame statistics measured last.
float FrameStats_GetFpsReal();
int64_t Font_GetTexturePageSize();
void Font_SetTexturePageSize(int64_t size);
void InitOSVariables();
