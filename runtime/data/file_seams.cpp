// Calls of the file family into subsystems that are not part of this build yet.
#include "runtime/core/seam.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/fs_functions.h"

