// The memory play holds, as one running count that its owners move when they
// take and give back memory: the memory manager's heap and pool blocks in use,
// instances and their variable cells. Texture and surface pixels are heap
// blocks of the manager. Reading it is one load; nothing is walked.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<int64_t> MemoryHeldBytes;

inline void Memory_NoteHeld(int64_t bytes) { MemoryHeldBytes.fetch_add(bytes, std::memory_order_relaxed); }
inline int64_t Memory_Held() { return MemoryHeldBytes.load(std::memory_order_relaxed); }
