// Calls of the secure map files into operating-system services not in this build yet.
#include "runtime/core/seam.h"
#include "runtime/data/buffer_secure_map.h"

SEAM_VOID(OS_GetMachineGuid, "OS_GetMachineGuid", (char**))
