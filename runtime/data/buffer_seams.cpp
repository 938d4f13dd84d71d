// Calls of the buffers into file services that are not in this build yet.
#include <cstdint>

#include "runtime/core/seam.h"
#include "runtime/run/room_seams.h"

SEAM_RESULT(uint8_t*, LoadSave_ReadFile, "LoadSave_ReadFile", (const char*, int*), nullptr)
SEAM_RESULT(uint8_t*, LoadSave_ReadSaveFile, "LoadSave_ReadSaveFile", (const char*, int*), nullptr)
