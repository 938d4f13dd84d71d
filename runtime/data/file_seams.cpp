// Calls of the file family into subsystems that are not part of this build yet.
#include "runtime/core/seam.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/fs_functions.h"

SEAM_RESULT(bool, HTTP_Post, "HTTP_Post", (const char*, char*, AsyncFinishFn, AsyncCleanupFn, void*), false)
SEAM_RESULT(bool, HTTP_Request, "HTTP_Request",
            (const char*, const char*, const char*, const uint8_t*, AsyncFinishFn, AsyncCleanupFn, void*, int), false)
