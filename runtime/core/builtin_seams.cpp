// Calls of the built-in variables and constants into subsystems that are not
// part of this build yet. Each reports "<name>: not available in this build";
// they are weak definitions, replaced by the subsystem's own when it is
// linked in.
#include <ctime>
#include "runtime/core/seam.h"

#include "runtime/core/constants.h"
#include "runtime/core/error.h"


// Sprites and layers.

