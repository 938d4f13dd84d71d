// Start-up tuning of the C library's heap, and what the process holds.
#pragma once

#include <cstdint>

// Sets the heap's trim and mmap thresholds once per process (later calls do nothing).
void Allocator_Tune();

// Hands the heap's free pages back to the system: between rooms, once a room
// freed what it held (the thresholds above keep them otherwise).
void Allocator_GiveBack();

// The C heap's bytes in use, its mapped blocks among them (mallinfo2, which
// walks the free lists).
int64_t Allocator_BytesInUse();
// The process's resident memory in bytes (/proc/self/statm); -1 when it
// cannot be read, and in the sanitizer builds.
int64_t Allocator_ResidentBytes();
