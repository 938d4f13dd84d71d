#include "runtime/run/room_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"


// Input.

// Files and buffers.

// Network and the debugger link.
ZINDRAL_WEAK void Debug_AddTag(int, const char*, ...) { Seam_NotAvailable("Debug_AddTag"); }

