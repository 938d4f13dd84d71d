// Calls of the file family into subsystems that are not part of this build yet.
#include "runtime/core/seam.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/fs_functions.h"

SEAM_RESULT(bool, IO_ExecuteProgram, "IO_ExecuteProgram", (const char*, const char*, const char*, bool), false)
SEAM_RESULT(bool, IO_ExecuteShell, "IO_ExecuteShell", (const char*, const char*, const char*), false)
