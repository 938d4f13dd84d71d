// The runtime's allocator: pools of small blocks, guarded heap blocks above 256 bytes.
#pragma once

#include <cstdint>

class MemoryManager {
public:
    static void* Alloc(uint32_t size, const char* file, int line, bool clear);
    static void Free(void* p);
    static void* Realloc(void* p, uint32_t size, const char* file, int line);
    static void ReallocInPlace(void** pp, uint32_t size, const char* file, int line);
    static bool IsOwnBlock(void* p);
    static void PrintTotalUsed();
    static void PushContext(const char* tag);
    static void PopContext();
    static void NextFrame();
    static void DumpStats();
    static void Shutdown();
    // Opens the allocation log when the command line asks for it (static initialisation).
    static void InitLog();
    // With the allocation log open: an event record with the formatted text.
    static void LogEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Live total of requested heap bytes (pool blocks not counted).
    static uint32_t TotalUsed();
    // Current context tag of the main thread (NULL when none).
    static const char* CurrentContext();
};

// The thread-local slot that marks the main thread (1) against worker threads (0).
extern uint32_t MemoryManagerTlsSlot;
// Marks the calling thread as the main thread (start-up) or a worker thread.
// The first call allocates the slot.
void MemoryManager_SetMainThread(bool isMain);
// True when the calling thread carries the main-thread mark.
bool MemoryManager_IsMainThread();

// The allocation log's entry points, called under the manager's lock while a log is open.
struct MemoryLogHooks {
    void (*allocated)(void* p, uint32_t size, const char* file, int line);
    void (*freed)(void* p);
};
// Holds the manager's recursive lock for its lifetime.
class MemoryManagerLock {
public:
    MemoryManagerLock();
    ~MemoryManagerLock();
    MemoryManagerLock(const MemoryManagerLock&) = delete;
    MemoryManagerLock& operator=(const MemoryManagerLock&) = delete;
};
// Opens (hooks non-NULL) or closes (NULL) the log; the hooks object must outlive it.
void MemoryManager_SetLog(const MemoryLogHooks* hooks);

// Chunk and block geometry of the six pools (class sizes 8 to 256).
constexpr int MEMORY_POOL_COUNT = 6;
struct MemoryPoolStats {
    uint32_t classSize;
    uint32_t chunks;     // chunks the pool holds
    uint32_t freeBlocks; // blocks on the free list
};
MemoryPoolStats MemoryManager_PoolStats(int pool);
// Between rooms: each pool's free blocks are put in address order, so blocks
// taken one after another lie together again after a room freed thousands in
// a scattered order, and the chunks none of whose blocks is in use, past 2 MiB
// of them a pool, are given back.
void MemoryManager_Settle();

#define MEM_ALLOC(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define MEM_ALLOC_CLEAR(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, size) MemoryManager::Realloc((p), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager::Free(p)
