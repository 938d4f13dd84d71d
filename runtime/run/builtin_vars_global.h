// The built-in variables of the game rather than of one instance (room,
// score, view_xview, mouse_x, current_year, argument0 ...): getters and
// setters over the runtime's globals and the current room, and their
// registration after the instance group.
#pragma once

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

