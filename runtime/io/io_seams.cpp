#include "runtime/io/io_seams.h"

#include "runtime/core/error.h"

#define IO_SEAM_VOID(fn, label, params) \
    __attribute__((weak)) void fn params { Error_Runtime(label ": not available in this build"); }

IO_SEAM_VOID(Keys_SetNumLock, "Keys_SetNumLock", (bool))

__attribute__((weak)) bool Keys_GetNumLock() {
    Error_Runtime("Keys_GetNumLock: not available in this build");
    return false;
}
IO_SEAM_VOID(PostAsyncEventWithMap, "PostAsyncEventWithMap", (int, int))
IO_SEAM_VOID(Window_MapToView, "Window_MapToView", (int, int, int, int*, int*))
IO_SEAM_VOID(Window_MapToRoom, "Window_MapToRoom", (int, int, int*, int*))

#define IO_SEAM_RESULT(type, fn, label, params, fail)                    \
    __attribute__((weak)) type fn params {                               \
        Error_Runtime(label ": not available in this build");           \
        return fail;                                                     \
    }
IO_SEAM_RESULT(int, Window_GetViewAtPoint, "Window_GetViewAtPoint", (int, int), -1)
IO_SEAM_RESULT(int, Skeleton_EventDataMap, "Skeleton_EventDataMap", (), -1)
