#include "runtime/graphics/graphics_seams.h"
#include "runtime/core/seam.h"

// HTTP.
SEAM_RESULT(bool, HTTP_Get, "HTTP_Get", (const char*, int, AsyncFinishFn, AsyncCleanupFn, void*), false)
