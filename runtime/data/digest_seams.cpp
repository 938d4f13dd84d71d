// Calls of the URL built-ins into operating-system services not in this build yet.
#include "runtime/core/seam.h"
#include "runtime/data/digest_builtins.h"

SEAM_RESULT(double, OS_OpenURL, "OS_OpenURL", (const char*), 1.0)
