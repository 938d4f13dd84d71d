#include "runtime/graphics/graphics_seams.h"
#include "runtime/core/seam.h"

// Files and the save area.
SEAM_RESULT(uint8_t*, LoadSave_ReadWholeFile, "LoadSave_ReadWholeFile", (const char*, int*), nullptr)

// HTTP.
SEAM_RESULT(bool, HTTP_Get, "HTTP_Get", (const char*, int, AsyncFinishFn, AsyncCleanupFn, void*), false)
