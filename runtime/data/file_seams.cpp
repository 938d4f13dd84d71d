// Calls of the file family into subsystems that are not part of this build yet.
#include "runtime/core/seam.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/fs_functions.h"

SEAM_RESULT(bool, IO_ExecuteProgram, "IO_ExecuteProgram", (const char*, const char*, const char*, bool), false)
SEAM_RESULT(bool, IO_ExecuteShell, "IO_ExecuteShell", (const char*, const char*, const char*), false)
SEAM_VOID(F_JsonEncode, "json_encode", (RValue&, CInstance*, CInstance*, int, RValue*))
SEAM_VOID(F_JsonDecode, "json_decode", (RValue&, CInstance*, CInstance*, int, RValue*))
SEAM_VOID(F_LoadCsv, "load_csv", (RValue&, CInstance*, CInstance*, int, RValue*))
