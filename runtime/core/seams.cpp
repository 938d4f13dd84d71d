#include "runtime/core/seams.h"

// Set by the profiler while it records; read by every folder that opens sections.
bool ProfilerActive = false;
