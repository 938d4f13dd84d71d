// Calls of the service built-ins into subsystems that are not part of this
// build yet. Each reports "<name>: not available in this build"; they are
// weak definitions, replaced by the subsystem's own when it is linked in.
#include "runtime/core/seam.h"
#include "runtime/io/achievement.h"
#include "runtime/io/gui_builtins.h"

