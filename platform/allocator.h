// Start-up tuning of the C library's heap.
#pragma once

// Sets the heap's trim and mmap thresholds once per process (later calls do nothing).
void Allocator_Tune();
