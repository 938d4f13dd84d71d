#include "runtime/core/memory_manager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/threads.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_count.h"

#if defined(ZINDRAL_SANITIZE)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

uint32_t MemoryManagerTlsSlot = TLS_NO_SLOT;

namespace {

constexpr uint32_t kGuardA = 0xDEADC0DEu;
constexpr uint32_t kGuardB = 0xBAADB00Bu;
constexpr uint32_t kLargest = 256;
constexpr uint8_t kFreshFill = 0x78;
constexpr int kContextSlots = 32;

struct HeapBlockHeader {
    uint32_t size;
    uint32_t guardA;
    uint32_t guardB;
    uint32_t spare;
};
static_assert(sizeof(HeapBlockHeader) == 16, "heap header is 16 bytes");

// A chunk: a pointer-sized link to the next chunk, then the block area.
struct Chunk {
    Chunk* next;
};
constexpr uintptr_t kLinkSize = sizeof(Chunk);

struct PoolClass {
    uint32_t size;
    uint32_t area;
};
constexpr PoolClass kClasses[MEMORY_POOL_COUNT] = {
    {8, 0x20000}, {16, 0x40000}, {32, 0x40000}, {64, 0x80000}, {128, 0x80000}, {256, 0x100000},
};

// A free block keeps the address of the next free block in its first word.
struct FreeBlock {
    FreeBlock* next;
};

struct MemoryPool {
    Chunk* chunks;
    FreeBlock* freeList;
    uint32_t chunkCount;
    uint32_t freeCount;
};

// Plain data: zero before any constructor runs, so allocation works during static initialisation.
MemoryPool g_pools[MEMORY_POOL_COUNT];
uint32_t g_liveTotal;
const MemoryLogHooks* g_log;
const char* g_contextTags[kContextSlots];
int g_contextDepth;

Mutex& Lock() {
    static Mutex* mutex = [] {
        Mutex* m = new Mutex;
        m->Init("MemoryManagerMutex");
        return m;
    }();
    return *mutex;
}

// Header addresses of the live heap blocks, so that foreign pointers are never probed.
std::unordered_set<const void*>& HeapBlocks() {
    static auto* blocks = new std::unordered_set<const void*>;
    return *blocks;
}

// Takes the lock at static initialisation as well as on first use.
struct LockAtStart {
    LockAtStart() { Lock(); }
} g_lockAtStart;

class Guard {
public:
    Guard() { Lock().Lock(); }
    ~Guard() { Lock().Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

int ClassOf(uint32_t size) {
    if (size <= 8) return 0;
    if (size <= 16) return 1;
    if (size <= 32) return 2;
    if (size <= 64) return 3;
    if (size <= 128) return 4;
    return 5;
}

uintptr_t AreaStart(const Chunk* chunk) { return reinterpret_cast<uintptr_t>(chunk) + kLinkSize; }

// The block areas of every chunk of every pool, sorted by address: a free
// finds the pool that holds its block by a binary search, whatever the
// number of chunks. Plain data, from the C heap.
struct AreaRange {
    uintptr_t start;
    uintptr_t end;
    int pool;
};
AreaRange* g_areas;
uint32_t g_areaCount;
uint32_t g_areaCapacity;

bool RecordArea(uintptr_t start, uintptr_t end, int pool) {
    if (g_areaCount == g_areaCapacity) {
        const uint32_t grown = g_areaCapacity == 0 ? 64 : g_areaCapacity * 2;
        auto* areas = static_cast<AreaRange*>(std::realloc(g_areas, static_cast<size_t>(grown) * sizeof(AreaRange)));
        if (areas == nullptr) return false;
        g_areas = areas;
        g_areaCapacity = grown;
    }
    uint32_t at = g_areaCount;
    while (at > 0 && g_areas[at - 1].start > start) {
        g_areas[at] = g_areas[at - 1];
        --at;
    }
    g_areas[at] = AreaRange{start, end, pool};
    ++g_areaCount;
    return true;
}

// Index of the pool whose chunk range holds p, -1 for none. Chunks are
// separate allocations, so at most one range holds it.
int PoolOf(const void* p) {
    if (g_areaCount == 0) return -1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    // The last range that starts at or below the address, without branches to mispredict.
    const AreaRange* range = g_areas;
    for (uint32_t n = g_areaCount; n > 1;) {
        const uint32_t half = n / 2;
        range = range[half].start <= address ? range + half : range;
        n -= half;
    }
    return range->start <= address && address < range->end ? range->pool : -1;
}

HeapBlockHeader* OwnHeader(void* p) {
    if (p == nullptr) return nullptr;
    auto* header = reinterpret_cast<HeapBlockHeader*>(static_cast<char*>(p) - sizeof(HeapBlockHeader));
    if (HeapBlocks().count(header) == 0) return nullptr;
    if (header->guardA != kGuardA || header->guardB != kGuardB) return nullptr;
    return header;
}

void PushFree(MemoryPool& pool, uint32_t classSize, void* block) {
    POOL_UNPOISON(block, classSize);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = pool.freeList;
    pool.freeList = b;
    ++pool.freeCount;
    POOL_POISON(block, classSize);
}

bool AddChunk(int index) {
    MemoryPool& pool = g_pools[index];
    const uint32_t classSize = kClasses[index].size;
    const uint32_t area = kClasses[index].area;
    void* raw = ::operator new(static_cast<size_t>(area) + classSize + kLinkSize, std::nothrow);
    if (raw == nullptr) return false;
    auto* chunk = static_cast<Chunk*>(raw);
    if (!RecordArea(AreaStart(chunk), AreaStart(chunk) + area, index)) {
        ::operator delete(raw);
        return false;
    }
    chunk->next = pool.chunks;
    pool.chunks = chunk;
    ++pool.chunkCount;
    std::memset(static_cast<char*>(raw) + kLinkSize, kFreshFill, static_cast<size_t>(area) + classSize);
    // Blocks start at the lowest multiple of the class size at or above the area.
    const uintptr_t first = (AreaStart(chunk) + classSize - 1) & ~static_cast<uintptr_t>(classSize - 1);
    const uint32_t blocks = area / classSize - 1;
    for (uint32_t i = 0; i < blocks; ++i) PushFree(pool, classSize, reinterpret_cast<void*>(first + static_cast<uintptr_t>(i) * classSize));
    return true;
}

// The core of Alloc; the caller holds the lock.
void* AllocLocked(uint32_t size, bool clear) {
    if (size <= kLargest) {
        const int index = ClassOf(size);
        MemoryPool& pool = g_pools[index];
        const uint32_t classSize = kClasses[index].size;
        if (pool.freeList == nullptr && !AddChunk(index)) return nullptr;
        FreeBlock* block = pool.freeList;
        POOL_UNPOISON(block, classSize);
        pool.freeList = block->next;
        --pool.freeCount;
        Memory_NoteManaged(classSize);
        if (clear) std::memset(block, 0, classSize);
        return block;
    }
    if (size >= 0xFFFFFFFFu - sizeof(HeapBlockHeader)) return nullptr;
    auto* header = static_cast<HeapBlockHeader*>(std::malloc(static_cast<size_t>(size) + sizeof(HeapBlockHeader)));
    if (header == nullptr) return nullptr;
    HeapBlocks().insert(header);
    header->size = size;
    header->guardA = kGuardA;
    header->guardB = kGuardB;
    header->spare = 0;
    g_liveTotal += size;
    Memory_NoteManaged(size);
    void* p = header + 1;
    if (clear) std::memset(p, 0, size);
    return p;
}

// The core of Free; the caller holds the lock.
void FreeLocked(void* p) {
    if (g_log != nullptr) g_log->freed(p);
    const int index = PoolOf(p);
    if (index >= 0) {
#if defined(ZINDRAL_SANITIZE)
        // A block on the free list is poisoned: freeing it again would corrupt the list.
        if (__asan_address_is_poisoned(p)) {
            std::fprintf(stderr, "MemoryManager: pool block %p freed twice\n", p);
            std::abort();
        }
#endif
        PushFree(g_pools[index], kClasses[index].size, p);
        Memory_NoteManaged(-static_cast<int64_t>(kClasses[index].size));
        return;
    }
    if (HeapBlockHeader* header = OwnHeader(p)) {
        g_liveTotal -= header->size;
        Memory_NoteManaged(-static_cast<int64_t>(header->size));
        HeapBlocks().erase(header);
        std::free(header);
        return;
    }
    std::free(p);
}

// What wholly free chunks a pool keeps when it settles.
constexpr uint32_t kSpareChunkBytes = 2u << 20;

// One pool's free blocks in address order, its wholly free chunks past the
// spare given back. The caller holds the lock.
void SettlePool(int index) {
    MemoryPool& pool = g_pools[index];
    if (pool.freeList == nullptr) return;
    const uint32_t classSize = kClasses[index].size;
    const uint32_t blocks = kClasses[index].area / classSize - 1;
    const size_t words = (blocks + 63) / 64;
    // The pool's chunks by address, each with the address of its first block.
    std::vector<Chunk*> chunks;
    std::vector<uintptr_t> firsts;
    for (uint32_t a = 0; a < g_areaCount; ++a) {
        if (g_areas[a].pool != index) continue;
        chunks.push_back(reinterpret_cast<Chunk*>(g_areas[a].start - kLinkSize));
        firsts.push_back((g_areas[a].start + classSize - 1) & ~static_cast<uintptr_t>(classSize - 1));
    }
    std::vector<uint64_t> freeBits(chunks.size() * words, 0);
    std::vector<uint32_t> freeIn(chunks.size(), 0);
    for (FreeBlock* b = pool.freeList; b != nullptr;) {
        POOL_UNPOISON(b, classSize);
        FreeBlock* next = b->next;
        POOL_POISON(b, classSize);
        const uintptr_t address = reinterpret_cast<uintptr_t>(b);
        size_t lo = 0, n = chunks.size();
        while (n > 1) {
            const size_t half = n / 2;
            if (firsts[lo + half] <= address) lo += half;
            n -= half;
        }
        const size_t block = (address - firsts[lo]) / classSize;
        freeBits[lo * words + block / 64] |= uint64_t{1} << (block % 64);
        ++freeIn[lo];
        b = next;
    }
    // Rebuilt from the highest address down, so the list runs upward.
    pool.freeList = nullptr;
    pool.freeCount = 0;
    // The lowest wholly free chunks are kept up to the spare: a small room
    // takes from them without making (and filling) chunks anew.
    uint32_t spare = kSpareChunkBytes / kClasses[index].area;
    for (size_t c = 0; c < chunks.size() && spare > 0; ++c) {
        if (freeIn[c] != blocks) continue;
        --spare;
        freeIn[c] = 0;  // kept
    }
    // The kept chunks make the pool's list and stay in the area table (one
    // pass over each, whatever the number given back).
    pool.chunks = nullptr;
    pool.chunkCount = 0;
    uint32_t kept = 0;
    for (uint32_t a = 0, c = 0; a < g_areaCount; ++a) {
        if (g_areas[a].pool == index && freeIn[c++] == blocks) continue;
        g_areas[kept++] = g_areas[a];
    }
    g_areaCount = kept;
    for (size_t c = chunks.size(); c-- > 0;) {
        Chunk* chunk = chunks[c];
        if (freeIn[c] == blocks) {
            POOL_UNPOISON(reinterpret_cast<char*>(chunk), kLinkSize + kClasses[index].area + classSize);
            ::operator delete(chunk);
            continue;
        }
        chunk->next = pool.chunks;
        pool.chunks = chunk;
        ++pool.chunkCount;
        for (size_t w = words; w-- > 0;) {
            uint64_t bits = freeBits[c * words + w];
            while (bits != 0) {
                const int top = 63 - __builtin_clzll(bits);
                bits &= ~(uint64_t{1} << top);
                PushFree(pool, classSize, reinterpret_cast<void*>(firsts[c] + (w * 64 + static_cast<size_t>(top)) * classSize));
            }
        }
    }
}

}  // namespace

void MemoryManager_Settle() {
    Guard guard;
    for (int index = 0; index < MEMORY_POOL_COUNT; ++index) SettlePool(index);
    // The set of heap blocks keeps the buckets of the most blocks it held.
    HeapBlocks().rehash(0);
}

void* MemoryManager::Alloc(uint32_t size, const char* file, int line, bool clear) {
    if (size == 0) return nullptr;
    Guard guard;
    void* p = AllocLocked(size, clear);
    if (p != nullptr && g_log != nullptr) g_log->allocated(p, size, file, line);
    return p;
}

void MemoryManager::Free(void* p) {
    if (p == nullptr) return;
    Guard guard;
    FreeLocked(p);
}

void* MemoryManager::Realloc(void* p, uint32_t size, const char* file, int line) {
    if (p == nullptr) return size == 0 ? nullptr : Alloc(size, file, line, true);
    Guard guard;
    uint32_t oldSize;
    const int index = PoolOf(p);
    if (index >= 0) {
        oldSize = kClasses[index].size;
    } else if (HeapBlockHeader* header = OwnHeader(p)) {
        oldSize = header->size;
    } else {
        DebugConsole->Output("Why are we reallocing a block that we didn't alloc?!\n");
        return nullptr;
    }
    if (size <= oldSize) return p;
    void* block = Alloc(size, file, line, true);
    // Without a new block the old one stays as it was.
    if (block == nullptr) return nullptr;
    std::memcpy(block, p, oldSize);
    FreeLocked(p);
    return block;
}

void MemoryManager::ReallocInPlace(void** pp, uint32_t size, const char* file, int line) {
    *pp = Realloc(*pp, size, file, line);
}

bool MemoryManager::IsOwnBlock(void* p) {
    if (p == nullptr) return false;
    Guard guard;
    return OwnHeader(p) != nullptr;
}

uint32_t MemoryManager::TotalUsed() {
    Guard guard;
    return g_liveTotal;
}

void MemoryManager::PrintTotalUsed() {
    const uint32_t total = TotalUsed();
    DebugConsole->Output("Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(total), static_cast<unsigned long>(total));
}

void MemoryManager::PushContext(const char* tag) {
    if (!MemoryManager_IsMainThread()) return;
    ++g_contextDepth;
    // Slot 0 stays empty; a stack that popped below its start never writes outside the slots.
    if (g_contextDepth >= 1 && g_contextDepth < kContextSlots) g_contextTags[g_contextDepth] = tag;
}

void MemoryManager::PopContext() {
    if (!MemoryManager_IsMainThread()) return;
    --g_contextDepth;
}

const char* MemoryManager::CurrentContext() {
    if (!MemoryManager_IsMainThread()) return nullptr;
    if (g_contextDepth >= 1 && g_contextDepth < kContextSlots) return g_contextTags[g_contextDepth];
    return nullptr;
}

// Hooks of the frame, the main loop start and static termination: nothing to do.
void MemoryManager::NextFrame() {}
void MemoryManager::DumpStats() {}
void MemoryManager::Shutdown() {}

void MemoryManager_SetMainThread(bool isMain) {
    {
        Guard guard;
        if (MemoryManagerTlsSlot == TLS_NO_SLOT) {
            MemoryManagerTlsSlot = TLS_Alloc();
            Thread_SetMarkerSlot(MemoryManagerTlsSlot);
        }
    }
    TLS_SetValue(MemoryManagerTlsSlot, isMain ? reinterpret_cast<void*>(1) : nullptr);
}

bool MemoryManager_IsMainThread() {
    const uint32_t slot = MemoryManagerTlsSlot;
    if (slot == TLS_NO_SLOT) return false;
    return TLS_GetValue(slot) == reinterpret_cast<void*>(1);
}

MemoryManagerLock::MemoryManagerLock() { Lock().Lock(); }
MemoryManagerLock::~MemoryManagerLock() { Lock().Unlock(); }

void MemoryManager_SetLog(const MemoryLogHooks* hooks) {
    Guard guard;
    g_log = hooks;
}

MemoryPoolStats MemoryManager_PoolStats(int pool) {
    MemoryPoolStats stats{0, 0, 0};
    if (pool < 0 || pool >= MEMORY_POOL_COUNT) return stats;
    Guard guard;
    stats.classSize = kClasses[pool].size;
    stats.chunks = g_pools[pool].chunkCount;
    stats.freeBlocks = g_pools[pool].freeCount;
    return stats;
}
