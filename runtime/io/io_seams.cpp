#include "runtime/io/io_seams.h"

#include "runtime/core/error.h"

#define IO_SEAM_VOID(fn, label, params) \
    __attribute__((weak)) void fn params { Error_Runtime(label ": not available in this build"); }


#define IO_SEAM_RESULT(type, fn, label, params, fail)                    \
    __attribute__((weak)) type fn params {                               \
        Error_Runtime(label ": not available in this build");           \
        return fail;                                                     \
    }
IO_SEAM_RESULT(int, Skeleton_EventDataMap, "Skeleton_EventDataMap", (), -1)
