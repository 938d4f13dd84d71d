#include "runtime/core/memory_count.h"

// Constant-initialised: counts allocations made during static initialisation.
std::atomic<int64_t> MemoryHeldBytes{0};
