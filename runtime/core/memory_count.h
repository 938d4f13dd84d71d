// The memory play holds, as a running count that its owners move when they
// take and give back memory: the memory manager's heap and pool blocks in use,
// instances, the slabs of variable cells (kept for reuse once taken) and what
// the GL driver holds for the device objects of textures and surfaces.
// Texture and surface pixels are heap blocks of the manager. Reading it is two
// loads; nothing is walked.
#pragma once

#include <atomic>
#include <cstdint>

// The manager's blocks: written only under the manager's lock (a plain add),
// read anywhere.
extern std::atomic<int64_t> MemoryManagedBytes;
// Everything else: instances and slabs, from any thread.
extern std::atomic<int64_t> MemoryHeldBytes;

// Under the memory manager's lock.
inline void Memory_NoteManaged(int64_t bytes) {
    MemoryManagedBytes.store(MemoryManagedBytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
}
inline void Memory_NoteHeld(int64_t bytes) { MemoryHeldBytes.fetch_add(bytes, std::memory_order_relaxed); }
inline int64_t Memory_Held() {
    return MemoryManagedBytes.load(std::memory_order_relaxed) + MemoryHeldBytes.load(std::memory_order_relaxed);
}

// What play makes, as the memory ceiling tells it apart.
enum class MemoryGrowth : int { Instances, Particles, Surfaces, DataStructures, Heap, Resident };
// The ceiling's note of a making (defined with the ceiling, in instance/):
// past the ceiling the making is made and play stops at the end of the step.
extern void (*const MemoryMakingNote)(MemoryGrowth kind);
inline void Memory_NoteMaking(MemoryGrowth kind) { MemoryMakingNote(kind); }
// The ceiling's resident reading taken now, inside a frame (defined with the ceiling): true
// when it noted growth past the ceiling, and play stops at the end of the step.
extern bool (*const MemoryResidentCheck)();
inline bool Memory_CheckResident() { return MemoryResidentCheck(); }
// The same reading, taken only once the count has grown by MEMORY_RESIDENT_GROWTH_READ since
// the last one (the frame guard asks at each of its checks).
inline constexpr int64_t MEMORY_RESIDENT_GROWTH_READ = int64_t{4} << 20;
extern bool (*const MemoryResidentGrowthCheck)();
inline bool Memory_CheckResidentAtGrowth() { return MemoryResidentGrowthCheck(); }
