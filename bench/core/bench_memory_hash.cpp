/*
 * Times an allocation together with its release, and lookups in two hash tables, one keyed by text
 * and one by integer. The tables are filled before the timed loop starts. Each pass then moves on
 * to the next inserted key and wraps at the end, so lookups look for keys that are present and do
 * not repeat the one just found.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/core/hashmap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"

// A pool block costs a free-list pop and push.
static void BM_MemoryManager_SmallAllocFree(benchmark::State& state) {
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        void* p = MEM_ALLOC(size);
        benchmark::DoNotOptimize(p);
        // Released within the same pass, so the memory in use does not grow with the number of
        // iterations.
        MEM_FREE(p);
    }
}
BENCHMARK(BM_MemoryManager_SmallAllocFree)->Arg(16)->Arg(256);

static void BM_MemoryManager_HeapAllocFree(benchmark::State& state) {
    for (auto _ : state) {
        void* p = MEM_ALLOC(4096);
        benchmark::DoNotOptimize(p);
        MEM_FREE(p);
    }
}
BENCHMARK(BM_MemoryManager_HeapAllocFree);

static void BM_CHashMap_FindIndex(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("variable_" + std::to_string(i));
    CHashMap map(128);
    for (int i = 0; i < 1000; ++i) map.Insert(names[i].c_str(), i);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.FindIndex(names[i].c_str()));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_CHashMap_FindIndex);

static void BM_CHash_Find(benchmark::State& state) {
    CHash<int> map(512);
    for (int i = 0; i < 5000; ++i) map.Insert(100000 + i, i);
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Find(100000 + k));
        k = (k + 1) % 5000;
    }
}
BENCHMARK(BM_CHash_Find);
