// Calls of the dialogs into parts not in this build yet; each reports
// "<name>: not available in this build".
#include "runtime/core/seam.h"
#include "runtime/io/dialogs.h"

SEAM_VOID(Debug_StartModalThread, "Debug_StartModalThread", ())
SEAM_VOID(Debug_StopModalThread, "Debug_StopModalThread", ())
