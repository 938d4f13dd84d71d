#include "runtime/io/io_seams.h"

#include "runtime/core/error.h"

#define IO_SEAM_VOID(fn, label, params) \
    __attribute__((weak)) void fn params { Error_Runtime(label ": not available in this build"); }

IO_SEAM_VOID(Gamepad_Update, "Gamepad_Update", ())
IO_SEAM_VOID(Gamepad_Shutdown, "Gamepad_Shutdown", ())
IO_SEAM_VOID(IO_VirtualKeys_Create, "IO_VirtualKeys_Create", ())
IO_SEAM_VOID(IO_VirtualKeys_Update, "IO_VirtualKeys_Update", ())
IO_SEAM_VOID(IO_VirtualKeys_Free, "IO_VirtualKeys_Free", ())
IO_SEAM_VOID(IO_GesturePass, "IO_GesturePass", ())
