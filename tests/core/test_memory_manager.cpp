/*
 * Exercises the allocator from both sides of its 256-byte limit: pooled blocks in fixed size
 * classes below, heap blocks with a header above, plus realloc, context tags, log hooks and
 * threads. The tests share one process-wide allocator, so they take the total or the pool counts
 * first and compare against those. Several drain a pool's free blocks to force a fresh chunk, then
 * reason from the addresses that follow. Those tests rely on the order of the free list and must
 * give their blocks back for the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/threads.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"

namespace test_memory_manager {

namespace {

// Indexed by pool number, with entry i equal to 8 << i; pool 4 is therefore the 128-byte class.
constexpr uint32_t kClassSizes[MEMORY_POOL_COUNT] = {8, 16, 32, 64, 128, 256};

// Sorts captured console text into debug and normal output. The callback is a static function, so
// the object to fill travels through the user pointer.
struct ConsoleText {
    std::string debug;
    std::string output;
    static void Capture(const TConsole* console, const char* text, void* user) {
        auto* self = static_cast<ConsoleText*>(user);
        (console->isDebug ? self->debug : self->output) += text;
    }
};

// Captures console text for the length of a scope. The destructor unhooks before the text member
// is destroyed, also when a failed ASSERT leaves the test early. The hook keeps the address of
// text, so the object must stay where it was built.
class CaptureConsoles {
public:
    CaptureConsoles() { TConsole_SetCapture(&ConsoleText::Capture, &text); }
    ~CaptureConsoles() { TConsole_SetCapture(nullptr, nullptr); }
    ConsoleText text;
};

}  // namespace

TEST(MemoryManager, ZeroSizesGiveNullAndNeverShrink) {
    EXPECT_EQ(MEM_ALLOC(0), nullptr);
    EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
    void* p = MEM_ALLOC(100);
    // A size of 0 does not free here: the same block comes back and the caller still owns it.
    EXPECT_EQ(MEM_REALLOC(p, 0), p);
    EXPECT_EQ(MEM_REALLOC(p, 1), p);
    MEM_FREE(p);
    MEM_FREE(nullptr);
}

// A block of n bytes grows in place up to its class size and moves one byte beyond.
TEST(MemoryManager, RequestsTakeTheSmallestClass) {
    // Each class is tried at both ends of its range, for example 33 and 64 for the 64-byte class.
    const struct {
        uint32_t request;
        uint32_t classSize;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 256}, {256, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        void* p = MEM_ALLOC(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.classSize, 0u) << "blocks sit on multiples of their class";
        EXPECT_EQ(MEM_REALLOC(p, c.classSize), p);
        // One byte past the class forces a move: a request of 9 may grow to 16 in place but not to
        // 17. For the 256 class the move leaves the pools for the heap.
        void* q = MEM_REALLOC(p, c.classSize + 1);
        EXPECT_NE(q, p);
        MEM_FREE(q);
    }
}

TEST(MemoryManager, ReallocMovesToTheNextClassWithCopyAndZeroTail) {
    auto* p = static_cast<uint8_t*>(MEM_ALLOC(24));
    // Fills all 32 bytes of the class, not just the 24 requested, to show below that the move
    // copies the whole old block.
    for (int i = 0; i < 32; ++i) p[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(MEM_REALLOC(p, 30), p);
    auto* q = static_cast<uint8_t*>(MEM_REALLOC(p, 40));
    ASSERT_NE(q, p);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(q[i], i + 1) << i;
    // 40 bytes land in the 64-byte class, and the zeroing runs to the end of the block, past the
    // requested size.
    for (int i = 32; i < 64; ++i) EXPECT_EQ(q[i], 0) << i;
    MEM_FREE(q);
}

TEST(MemoryManager, HeapBlocksCarryTheLiveTotal) {
    const uint32_t before = MemoryManager::TotalUsed();
    void* pooled = MEM_ALLOC(256);
    // Pooled blocks are not counted in the total, and IsOwnBlock is false for them; both concern
    // heap blocks only.
    EXPECT_EQ(MemoryManager::TotalUsed(), before);
    EXPECT_FALSE(MemoryManager::IsOwnBlock(pooled));

    // The smallest size that goes to the heap.
    void* big = MEM_ALLOC(257);
    EXPECT_EQ(MemoryManager::TotalUsed(), before + 257);
    EXPECT_TRUE(MemoryManager::IsOwnBlock(big));
    // The header fills the 16 bytes directly before the pointer handed out: the requested size,
    // two marker words and a zero.
    const uint32_t* header = reinterpret_cast<const uint32_t*>(static_cast<char*>(big) - 16);
    EXPECT_EQ(header[0], 257u);
    EXPECT_EQ(header[1], 0xDEADC0DEu);
    EXPECT_EQ(header[2], 0xBAADB00Bu);
    EXPECT_EQ(header[3], 0u);

    // Growing a heap block keeps its bytes and moves the total by the difference.
    std::memset(big, 0xAB, 257);
    auto* grown = static_cast<uint8_t*>(MEM_REALLOC(big, 1000));
    // The total rises by 1000 - 257 = 743, so the old size must be taken off as the new one is
    // added.
    EXPECT_EQ(MemoryManager::TotalUsed(), before + 1000);
    for (int i = 0; i < 257; ++i) ASSERT_EQ(grown[i], 0xAB);
    for (int i = 257; i < 1000; ++i) ASSERT_EQ(grown[i], 0);
    // A smaller request keeps the block, and freeing it afterwards must still bring the total back
    // to its starting value.
    EXPECT_EQ(MEM_REALLOC(grown, 500), grown);

    MEM_FREE(grown);
    MEM_FREE(pooled);
    EXPECT_EQ(MemoryManager::TotalUsed(), before);
}

TEST(MemoryManager, ClearZeroesTheWholeBlock) {
    void* big = MEM_ALLOC_CLEAR(5000);
    const auto* bytes = static_cast<const uint8_t*>(big);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(bytes[i], 0);
    MEM_FREE(big);
    auto* small = static_cast<uint8_t*>(MEM_ALLOC(40));
    // Dirties the full 64-byte block before freeing it. The pool hands out the last freed block
    // next, so the clearing allocation should meet these bytes, and zeros up to 64 show that it
    // clears the class size, not just 40.
    std::memset(small, 0xEE, 64);
    MEM_FREE(small);
    auto* again = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(40));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(again[i], 0) << i;
    MEM_FREE(again);
}

TEST(MemoryManager, HugeRequestsFailWithoutTouchingTheTotal) {
    const uint32_t before = MemoryManager::TotalUsed();
    // Adding 16 header bytes to 0xFFFFFFFF wraps to 15 in 32 bits, which would pass for a tiny
    // request. 0xFFFFFFEF plus 16 gives 0xFFFFFFFF without wrapping, so the two calls stand on
    // either side of the overflow.
    EXPECT_EQ(MEM_ALLOC(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(MEM_ALLOC(0xFFFFFFEFu), nullptr);
    EXPECT_EQ(MemoryManager::TotalUsed(), before);
    // A failed move leaves the old block valid.
    auto* p = static_cast<char*>(MEM_ALLOC(300));
    std::strcpy(p, "kept");
    // 0xFFFFFFF0 plus 16 wraps to exactly 0. The result is not stored in p, because p still owns
    // the block after a failure.
    EXPECT_EQ(MEM_REALLOC(p, 0xFFFFFFF0u), nullptr);
    EXPECT_STREQ(p, "kept");
    MEM_FREE(p);
    EXPECT_EQ(MemoryManager::TotalUsed(), before);
}

// Empties the 128 pool so that the next block comes from a fresh chunk.
TEST(MemoryManager, FreshChunkIsFilledAndHandsOutHighestBlockFirst) {
    const MemoryPoolStats start = MemoryManager_PoolStats(4);
    ASSERT_EQ(start.classSize, 128u);
    std::vector<void*> drained;
    // Takes exactly the counted free blocks, which empties the pool without making a new chunk;
    // 100 bytes fall into the 128 class.
    for (uint32_t i = 0; i < start.freeBlocks; ++i) drained.push_back(MEM_ALLOC(100));
    EXPECT_EQ(MemoryManager_PoolStats(4).freeBlocks, 0u);

    auto* first = static_cast<uint8_t*>(MEM_ALLOC(100));
    auto* second = static_cast<uint8_t*>(MEM_ALLOC(100));
    const MemoryPoolStats after = MemoryManager_PoolStats(4);
    EXPECT_EQ(after.chunks, start.chunks + 1);
    // A 0x80000-byte chunk has room for 4096 blocks of 128. It yields one less, 4095, and the two
    // just taken leave 4093.
    EXPECT_EQ(after.freeBlocks, 0x80000u / 128 - 1 - 2);
    EXPECT_EQ(first - second, 128) << "blocks leave the fresh chunk from the highest address down";
    void* link;
    // A free block keeps the pointer to the next free one in its first bytes, and allocating does
    // not erase it. Here that next block is the one handed out second.
    std::memcpy(&link, first, sizeof(link));
    EXPECT_EQ(link, second) << "the first word still holds the free-list link";
    // Starts after the link. The rest still has the fill of the fresh chunk, so a plain allocation
    // must not be relied on to hold zeros.
    for (int i = static_cast<int>(sizeof(void*)); i < 128; ++i) ASSERT_EQ(first[i], 0x78) << i;

    // A freed block is the next one handed out.
    MEM_FREE(second);
    EXPECT_EQ(MEM_ALLOC(128), second);
    MEM_FREE(second);
    MEM_FREE(first);
    for (void* p : drained) MEM_FREE(p);
}

// The lowest and the highest block of a chunk, with chunks of other pools
// made between, go back to their own pool.
TEST(MemoryManager, BlocksAtTheEndsOfAChunkGoBackToTheirPool) {
    // Runs with the smallest class against the largest, then the other way round, since 5 - pool
    // turns 0 into 5 and 5 into 0.
    for (int pool : {0, 5}) {
        SCOPED_TRACE(pool);
        const uint32_t size = kClassSizes[pool];
        const uint32_t other = kClassSizes[5 - pool];
        std::vector<void*> drained, others;
        for (uint32_t i = MemoryManager_PoolStats(pool).freeBlocks; i > 0; --i) drained.push_back(MEM_ALLOC(size));
        // One block more than the pool has free makes it create a chunk. This is done before and
        // after the chunk under test, so that chunks of the other size may lie next to it in
        // memory.
        for (uint32_t i = MemoryManager_PoolStats(5 - pool).freeBlocks + 1; i > 0; --i) others.push_back(MEM_ALLOC(other));
        // A fresh chunk hands out its blocks from the highest down to the lowest.
        std::vector<void*> chunk{MEM_ALLOC(size)};
        // Uses up the rest of the fresh chunk, so the last pointer taken is its lowest block.
        for (uint32_t i = MemoryManager_PoolStats(pool).freeBlocks; i > 0; --i) chunk.push_back(MEM_ALLOC(size));
        for (uint32_t i = MemoryManager_PoolStats(5 - pool).freeBlocks + 1; i > 0; --i) others.push_back(MEM_ALLOC(other));
        ASSERT_EQ(MemoryManager_PoolStats(pool).freeBlocks, 0u);
        void* highest = chunk.front();
        void* lowest = chunk.back();
        ASSERT_GT(highest, lowest);
        const uint32_t otherFree = MemoryManager_PoolStats(5 - pool).freeBlocks;
        MEM_FREE(highest);
        MEM_FREE(lowest);
        EXPECT_EQ(MemoryManager_PoolStats(pool).freeBlocks, 2u);
        // A block credited to the wrong pool would raise this count.
        EXPECT_EQ(MemoryManager_PoolStats(5 - pool).freeBlocks, otherFree);
        // The last block freed comes out first, so lowest precedes highest.
        EXPECT_EQ(MEM_ALLOC(size), lowest);
        EXPECT_EQ(MEM_ALLOC(size), highest);
        for (auto* list : {&drained, &others, &chunk})
            for (void* p : *list) MEM_FREE(p);
    }
}

// Blocks of eight fresh chunks freed in a scattered order, a few of the
// second chunk kept: settling gives back the wholly free chunks past four (2
// MiB of them), and the next blocks handed out run upward through what is free.
TEST(MemoryManager, SettlingOrdersFreeBlocksAndGivesBackFreeChunks) {
    // Blocks in one chunk: 4096 - 1 = 4095.
    const uint32_t perChunk = 0x80000u / 128 - 1;
    constexpr uint32_t kChunks = 8, kSpare = 4;
    std::vector<void*> drained;
    // With no free blocks left, the 8 * 4095 = 32760 allocations below fill exactly eight new
    // chunks, and an index in blocks tells which chunk a block belongs to.
    for (uint32_t i = MemoryManager_PoolStats(4).freeBlocks; i > 0; --i) drained.push_back(MEM_ALLOC(128));
    const uint32_t chunksBefore = MemoryManager_PoolStats(4).chunks;
    std::vector<char*> blocks;
    for (uint32_t i = 0; i < kChunks * perChunk; ++i) blocks.push_back(static_cast<char*>(MEM_ALLOC(128)));
    ASSERT_EQ(MemoryManager_PoolStats(4).chunks, chunksBefore + kChunks);
    // Every 7th block of the second chunk stays, with what it holds.
    std::vector<char*> kept;
    // The second chunk covers indexes 4095 to 8189, so 585 blocks are kept. Each is filled with
    // its index modulo 251; the first holds 79.
    for (uint32_t i = perChunk; i < 2 * perChunk; i += 7) {
        kept.push_back(blocks[i]);
        std::memset(blocks[i], static_cast<int>(i % 251), 128);
    }
    // A fixed seed repeats the same shuffle from run to run on one C library.
    std::srand(7);
    std::vector<char*> order = blocks;
    // Swaps each position with a random one at or below it, so every block stays in the list
    // exactly once.
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[static_cast<size_t>(std::rand()) % i]);
    for (char* p : order)
        if (std::find(kept.begin(), kept.end(), p) == kept.end()) MEM_FREE(p);
    for (void* p : drained) MEM_FREE(p);

    const MemoryPoolStats scattered = MemoryManager_PoolStats(4);
    MemoryManager_Settle();
    const MemoryPoolStats settled = MemoryManager_PoolStats(4);
    // The chunk with kept blocks and the spare stay of the eight; the older
    // chunks were partly free (what other tests left), or wholly.
    EXPECT_LE(settled.chunks, chunksBefore + 1 + kSpare);
    // The chunk with kept blocks cannot be given back, and four wholly free ones stay as spares.
    EXPECT_GE(settled.chunks, 1 + kSpare);
    EXPECT_LT(settled.chunks, scattered.chunks);
    // Each chunk given back takes its 4095 free blocks off the list, no more and no fewer; a
    // difference means blocks were lost or a chunk in use was released.
    EXPECT_EQ(scattered.freeBlocks - settled.freeBlocks, (scattered.chunks - settled.chunks) * perChunk);
    for (size_t i = 0; i < kept.size(); ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(kept[i]);
        // Rebuilds the index that the i-th kept block had in blocks, and with it the fill value to
        // expect.
        const uint32_t index = perChunk + static_cast<uint32_t>(i) * 7;
        for (int b = 0; b < 128; ++b) ASSERT_EQ(p[b], index % 251) << i;
    }
    // Each free block once, in rising order.
    std::vector<char*> taken;
    for (uint32_t i = settled.freeBlocks; i > 0; --i) taken.push_back(static_cast<char*>(MEM_ALLOC(128)));
    EXPECT_EQ(MemoryManager_PoolStats(4).freeBlocks, 0u);
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
    // In a sorted list equal pointers are neighbours, so this finds any block that the free list
    // would hand out twice.
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end());
    for (char* p : taken) MEM_FREE(p);
    for (char* p : kept) MEM_FREE(p);
    // All blocks of this test are free now, so settling again releases surplus chunks before later
    // tests count them.
    MemoryManager_Settle();
}

TEST(MemoryManager, ForeignPointersAreNeverTakenForOwnBlocks) {
    void* foreign = std::malloc(64);
    EXPECT_FALSE(MemoryManager::IsOwnBlock(foreign));
    EXPECT_FALSE(MemoryManager::IsOwnBlock(nullptr));
    {
        CaptureConsoles capture;
        // The refusal returns null and leaves the foreign block alone, so it is still freed below.
        EXPECT_EQ(MEM_REALLOC(foreign, 128), nullptr);
        EXPECT_EQ(capture.text.debug, "Why are we reallocing a block that we didn't alloc?!\n");
    }
    // A pointer the C heap gave out goes back to it.
    MEM_FREE(foreign);
}

TEST(MemoryManager, PrintTotalUsedText) {
    void* big = MEM_ALLOC(1000);
    const uint32_t total = MemoryManager::TotalUsed();
    CaptureConsoles capture;
    MemoryManager::PrintTotalUsed();
    char expected[96];
    // The total appears in decimal and as eight hex digits: 1000 would read 1000(0x000003e8).
    std::snprintf(expected, sizeof(expected), "Total memory used = %u(0x%08x) bytes\n", total, total);
    EXPECT_EQ(capture.text.debug, expected);
    MEM_FREE(big);
}

TEST(MemoryManager, ContextTagsOnlyOnTheMainThread) {
    MemoryManager_SetMainThread(true);
    ASSERT_NE(MemoryManagerTlsSlot, TLS_NO_SLOT);
    ASSERT_TRUE(MemoryManager_IsMainThread());
    // Kept as a pointer, so the last check can demand the very same value after both pops.
    const char* outer = MemoryManager::CurrentContext();

    MemoryManager::PushContext("Array Set Value");
    MemoryManager::PushContext("ROOM");
    EXPECT_STREQ(MemoryManager::CurrentContext(), "ROOM");

    // Both start with values the worker must overwrite, so a thread that never ran would fail the
    // checks.
    bool workerMain = true;
    const char* workerTag = "unset";
    std::thread worker = Thread_Start([&] {
        workerMain = MemoryManager_IsMainThread();
        // Off the main thread the push has no effect: the worker reads no tag, and the main
        // thread's "ROOM" stays on top.
        MemoryManager::PushContext("worker");
        workerTag = MemoryManager::CurrentContext();
    });
    worker.join();
    EXPECT_FALSE(workerMain);
    EXPECT_EQ(workerTag, nullptr);
    EXPECT_STREQ(MemoryManager::CurrentContext(), "ROOM");

    MemoryManager::PopContext();
    EXPECT_STREQ(MemoryManager::CurrentContext(), "Array Set Value");
    MemoryManager::PopContext();
    EXPECT_EQ(MemoryManager::CurrentContext(), outer);
}

// Pushing past 31 keeps the stack's slots intact; popping below the start writes nothing.
TEST(MemoryManager, ContextStackOverflowAndUnderflowStaySafe) {
    MemoryManager_SetMainThread(true);
    static const char* tags[40];
    static std::string names[40];
    for (int i = 0; i < 40; ++i) {
        names[i] = "tag" + std::to_string(i);
        tags[i] = names[i].c_str();
    }
    const char* outer = MemoryManager::CurrentContext();
    ASSERT_EQ(outer, nullptr) << "the stack starts empty";
    for (int i = 0; i < 40; ++i) MemoryManager::PushContext(tags[i]);
    // 40 pushes count up to depth 40 but only 31 have slots, so the top has no tag to show.
    EXPECT_EQ(MemoryManager::CurrentContext(), nullptr);
    // The depth counts past the last slot, so 9 pops bring it from 40 to 31 and "tag30" is on top
    // again. Another 31 pops empty the stack.
    for (int i = 0; i < 9; ++i) MemoryManager::PopContext();
    EXPECT_STREQ(MemoryManager::CurrentContext(), "tag30");
    for (int i = 0; i < 31; ++i) MemoryManager::PopContext();
    EXPECT_EQ(MemoryManager::CurrentContext(), outer);

    // The depth also goes below zero: two pops give -2, "below" raises it to -1 and "zero" to 0,
    // still without a tag. "one" is the first that shows, and the last pop returns the depth to 0,
    // as the next test expects.
    MemoryManager::PopContext();
    MemoryManager::PopContext();
    MemoryManager::PushContext("below");
    EXPECT_EQ(MemoryManager::CurrentContext(), nullptr);
    MemoryManager::PushContext("zero");
    MemoryManager::PushContext("one");
    EXPECT_STREQ(MemoryManager::CurrentContext(), "one");
    MemoryManager::PopContext();
}

namespace {
// One call of a log hook. The pointer serves only for comparison, since its block may be freed by
// the time the record is read.
struct LogRecord {
    char kind;
    void* p;
    uint32_t size;
    std::string context;
};
// The hooks receive no user argument, so they reach the test's list through this pointer. It must
// be set before the hooks are installed and cleared only after they are removed.
std::vector<LogRecord>* g_records;
void LogAllocated(void* p, uint32_t size, const char*, int) {
    const char* tag = MemoryManager::CurrentContext();
    g_records->push_back({'A', p, size, tag != nullptr ? tag : ""});
}
void LogFreed(void* p) { g_records->push_back({'F', p, 0, ""}); }
const MemoryLogHooks kLogHooks = {&LogAllocated, &LogFreed};
}  // namespace

TEST(MemoryManager, LogSeesMovesAsAllocationThenFreeAndCarriesTheTag) {
    MemoryManager_SetMainThread(true);
    std::vector<LogRecord> records;
    g_records = &records;
    MemoryManager_SetLog(&kLogHooks);
    void* p = MEM_ALLOC(20);
    // Going from 20 to 500 bytes moves the block from a pool to the heap, which the log sees as a
    // new allocation followed by the free of the old block.
    void* q = MEM_REALLOC(p, 500);
    char* copy = String_Copy("abc");
    MEM_FREE(q);
    // Removed before copy is freed, which keeps the list at five records.
    MemoryManager_SetLog(nullptr);
    MEM_FREE(copy);
    g_records = nullptr;

    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].kind, 'A');
    EXPECT_EQ(records[0].p, p);
    EXPECT_EQ(records[1].kind, 'A');
    EXPECT_EQ(records[1].p, q);
    EXPECT_EQ(records[1].size, 500u);
    EXPECT_EQ(records[2].kind, 'F');
    EXPECT_EQ(records[2].p, p);
    EXPECT_EQ(records[3].kind, 'A');
    EXPECT_EQ(records[3].context, "string copy");
    EXPECT_EQ(records[4].kind, 'F');
    EXPECT_EQ(records[4].p, q);
}

TEST(MemoryManager, ThreadsAllocateConcurrently) {
    const uint32_t before = MemoryManager::TotalUsed();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    // One separate flag per thread (the bits of a vector<bool> share words).
    std::array<bool, kThreads> ok{};
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(Thread_Start([t, &ok] {
            std::vector<uint8_t*> blocks;
            bool good = true;
            for (int i = 0; i < kRounds; ++i) {
                // Sizes run from 1 to 600, so each thread uses pools and heap alike: round 1 of
                // thread 0 asks for 38 bytes, round 7 for 260.
                const uint32_t size = 1 + static_cast<uint32_t>((i * 37 + t * 11) % 600);
                auto* b = static_cast<uint8_t*>(MEM_ALLOC(size));
                std::memset(b, t + 1, size);
                blocks.push_back(b);
                // Every third round enlarges the block before the newest one. 700 exceeds any size
                // used above, so the block always has to grow.
                if (i % 3 == 2) {
                    uint8_t* old = blocks[blocks.size() - 2];
                    blocks[blocks.size() - 2] = static_cast<uint8_t*>(MEM_REALLOC(old, 700));
                }
            }
            for (uint8_t* b : blocks) {
                // The first byte must survive a move. The fill t + 1 is never zero and differs per
                // thread, so a cleared block or one shared by two threads shows up.
                good = good && b[0] == t + 1;
                MEM_FREE(b);
            }
            ok[t] = good;
        }));
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(ok[t]) << t;
    // An update of the total lost between threads would leave it off its starting value.
    EXPECT_EQ(MemoryManager::TotalUsed(), before);
}

#if defined(ZINDRAL_SANITIZE)
// Built only with the sanitizer. Each EXPECT_DEATH runs its block in a child process, so the
// damage does not reach this one. The pointer is volatile so that the compiler cannot drop the
// write to a freed block.
TEST(MemoryManagerDeathTest, FreedPoolBlocksArePoisoned) {
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(MEM_ALLOC(48));
            MEM_FREE(const_cast<char*>(p));
            p[20] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            void* p = MEM_ALLOC(48);
            MEM_FREE(p);
            MEM_FREE(p);
        },
        "freed twice");
}
#endif

}  // namespace test_memory_manager
