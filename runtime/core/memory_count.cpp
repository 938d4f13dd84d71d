#include "runtime/core/memory_count.h"

// Constant-initialised: they count allocations made during static initialisation.
std::atomic<int64_t> MemoryManagedBytes{0};
std::atomic<int64_t> MemoryHeldBytes{0};
