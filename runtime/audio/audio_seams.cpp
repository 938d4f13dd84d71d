/*
 * Applies SEAM_VOID to two functions taking an IBuffer and an int.
 */
#include "runtime/audio/audio_services.h"
#include "runtime/core/seam.h"

SEAM_VOID(IBuffer_AddUseCount, "IBuffer_AddUseCount", (IBuffer*, int))
SEAM_VOID(IBuffer_SetUsedSize, "IBuffer_SetUsedSize", (IBuffer*, int))
