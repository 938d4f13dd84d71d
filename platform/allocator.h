// Start-up tuning of the C library's heap, and what the process holds.
#pragma once

#include <cstdint>

// Sets the heap's trim and mmap thresholds once per process (later calls do nothing).
void Allocator_Tune();

// Between rooms, once a room freed what it held (the thresholds above keep the
// pages otherwise): hands the heap's free pages back to the system, and until
// Allocator_EndGiveBack every arena hands back its free top as it frees into
// it. The trim reaches the free top of the main thread's arena alone, and the
// GL driver's threads, which allocate in arenas of their own, free what the
// room's last draws held only while the next frames are drawn.
void Allocator_BeginGiveBack();
// Hands back the pages freed since Allocator_BeginGiveBack, and keeps free
// tops again.
void Allocator_EndGiveBack();

// The C heap's bytes in use, its mapped blocks among them (mallinfo2, which
// walks the free lists).
int64_t Allocator_BytesInUse();
// The bytes the heap's arenas hold free (mallinfo2, as above).
int64_t Allocator_FreeBytes();
// The process's resident memory in bytes (/proc/self/statm); -1 when it
// cannot be read, and in the sanitizer builds.
int64_t Allocator_ResidentBytes();
