// ds lists and maps and JSON: append, search, key lookup, a walk by key,
// the map's operations from 1,000 to 1,000,000 keys, text form and JSON
// encoding and decoding.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"

namespace {

void BM_ListAdd(benchmark::State& state) {
    RValue v;
    RValue_SetNumber(&v, 1.0);
    for (auto _ : state) {
        // A new list in each pass keeps the growth from empty inside the measurement; its
        // destruction at the end of the pass is timed too.
        CDS_List list;
        for (int64_t i = 0; i < state.range(0); ++i) list.Add(&v);
        benchmark::DoNotOptimize(list.items);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAdd)->Arg(1000)->Arg(100000);

void BM_ListFindIndex(benchmark::State& state) {
    CDS_List list;
    RValue v;
    for (int64_t i = 0; i < state.range(0); ++i) {
        RValue_SetNumber(&v, static_cast<double>(i));
        list.Add(&v);
    }
    // The value looked for is the last one added, 999 for 1,000 items, so a search from the front
    // passes the whole list.
    RValue_SetNumber(&v, static_cast<double>(state.range(0) - 1));
    for (auto _ : state) benchmark::DoNotOptimize(list.FindIndex(&v));
}
BENCHMARK(BM_ListFindIndex)->Arg(1000);

// Keys "key0", "key1" and on, each with the value 1.
void AddTextKeys(CDS_Map& map, int64_t count) {
    // One key value is reused for the whole fill and released at the end while the map lives on,
    // so this relies on the map keeping its own hold on the key text.
    RValue key, value;
    RValue_SetUndefined(&key);
    RValue_SetNumber(&value, 1.0);
    for (int64_t i = 0; i < count; ++i) {
        RValue_AssignString(&key, ("key" + std::to_string(i)).c_str());
        map.Add(&key, &value);
    }
    RValue_Free(&key);
}

void BM_MapStringKeyLookup(benchmark::State& state) {
    CDS_Map map;
    AddTextKeys(map, state.range(0));
    RValue key;
    RValue_SetUndefined(&key);
    // The key is present at both sizes, and its text is built separately from the one in the map,
    // so the match has to come from the content and not from a shared pointer.
    RValue_AssignString(&key, "key7");
    for (auto _ : state) benchmark::DoNotOptimize(map.Find(&key));
    RValue_Free(&key);
}
BENCHMARK(BM_MapStringKeyLookup)->Arg(100)->Arg(10000);

// A whole walk over a map of text keys, each step found from the key before.
void BM_MapWalkByKey(benchmark::State& state) {
    CDS_Map map;
    AddTextKeys(map, state.range(0));
    for (auto _ : state) {
        int64_t steps = 0;
        for (DsMapPair* p = map.FindFirst(); p != nullptr; p = map.FindNext(&p->key)) ++steps;
        benchmark::DoNotOptimize(steps);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapWalkByKey)->Arg(100)->Arg(1000);

// ds_map at the sizes of shared files: "key0", "key1" and on added in order
// to a map of the default 256 buckets, found and deleted in a shuffled order.
// Each figure is the time of one operation.
class MapKeys {
public:
    // The key vector gets its full size here and is not resized later, so the pointers collected
    // in shuffled stay valid. The fixed seed gives the same order on each run with the same
    // standard library.
    explicit MapKeys(int64_t count) : keys(static_cast<size_t>(count)) {
        for (int64_t i = 0; i < count; ++i) {
            RValue_SetUndefined(&keys[static_cast<size_t>(i)]);
            RValue_AssignString(&keys[static_cast<size_t>(i)], ("key" + std::to_string(i)).c_str());
            shuffled.push_back(&keys[static_cast<size_t>(i)]);
        }
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));
    }
    ~MapKeys() {
        for (RValue& k : keys) RValue_Free(&k);
    }
    // A copy would have pointers into the keys of the source, and both destructors would release
    // the same strings.
    MapKeys(const MapKeys&) = delete;
    MapKeys& operator=(const MapKeys&) = delete;
    void Fill(CDS_Map& map) const {
        RValue value;
        RValue_SetNumber(&value, 1.0);
        // Keys go in by number, not in shuffled order, so the finds and deletes do not follow the
        // order of the adds.
        for (const RValue& k : keys) map.Add(&k, &value);
    }
    std::vector<RValue> keys;
    std::vector<const RValue*> shuffled;
};

// The count is multiplied by the iterations, divided by the time and then inverted, which gives
// seconds per operation. For example, 10 iterations of 1,000 operations in 2 ms are 5,000,000 a
// second, shown as 200 ns.
benchmark::Counter PerOperation(int64_t operations) {
    return benchmark::Counter(static_cast<double>(operations),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MapAdd(benchmark::State& state) {
    const MapKeys keys(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The map is on the heap so that its creation and its destruction can both fall in paused
        // sections; only the adds are timed.
        auto* map = new CDS_Map;
        state.ResumeTiming();
        keys.Fill(*map);
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.counters["per_add"] = PerOperation(state.range(0));
}

void BM_MapFind(benchmark::State& state) {
    const MapKeys keys(state.range(0));
    CDS_Map map;
    keys.Fill(map);
    for (auto _ : state)
        for (const RValue* k : keys.shuffled) benchmark::DoNotOptimize(map.Find(k));
    state.counters["per_find"] = PerOperation(state.range(0));
}

void BM_MapFindNextWalk(benchmark::State& state) {
    const MapKeys keys(state.range(0));
    CDS_Map map;
    keys.Fill(map);
    for (auto _ : state) {
        int64_t steps = 0;
        // For n pairs this makes one FindFirst call and n FindNext calls, the last of which
        // returns null and ends the walk.
        for (DsMapPair* p = map.FindFirst(); p != nullptr; p = map.FindNext(&p->key)) ++steps;
        benchmark::DoNotOptimize(steps);
    }
    state.counters["per_step"] = PerOperation(state.range(0));
}

void BM_MapDelete(benchmark::State& state) {
    const MapKeys keys(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* map = new CDS_Map;
        // The timed loop deletes every key that was added, so the map must be filled again for
        // each pass, with the clock stopped.
        keys.Fill(*map);
        state.ResumeTiming();
        for (const RValue* k : keys.shuffled) map->Delete(k);
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.counters["per_delete"] = PerOperation(state.range(0));
}

// The range runs through 1,000, 10,000, 100,000 and 1,000,000 keys, here and in the three lines
// below.
BENCHMARK(BM_MapAdd)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFind)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFindNextWalk)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDelete)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_ListTextForm(benchmark::State& state) {
    CDS_List list;
    RValue v;
    RValue_SetUndefined(&v);
    for (int i = 0; i < 1000; ++i) {
        if (i % 2 == 0) {
            RValue_AssignString(&v, "level-entry");
        } else {
            // v still holds the string of the even step before. RValue_SetNumber also works on
            // uninitialised values, so it cannot release an old one; without this call that string
            // would leak.
            RValue_Free(&v);
            RValue_SetNumber(&v, i);
        }
        list.Add(&v);
    }
    RValue_Free(&v);
    for (auto _ : state) {
        char* text = nullptr;
        list.WriteToString(&text);
        CDS_List back;
        back.ReadFromString(text, false);
        // The text is allocated by WriteToString and owned by this loop, so it is freed once the
        // second list has been read from it.
        MEM_FREE(text);
    }
}
BENCHMARK(BM_ListTextForm);

// A level-like map: 50 keys and a nested list of 200 numbers.
void BM_JsonRoundTrip(benchmark::State& state) {
    RValue result, args[3];
    RValue_SetUndefined(&result);
    F_DsMapCreate(result, nullptr, nullptr, 0, args);
    // The id is copied out at once because the next call overwrites result.
    const double map = result.val;
    F_DsListCreate(result, nullptr, nullptr, 0, args);
    const double list = result.val;
    RValue_SetNumber(&args[0], list);
    for (int i = 0; i < 200; ++i) {
        RValue_SetNumber(&args[1], i * 0.5);
        F_DsListAdd(result, nullptr, nullptr, 2, args);
    }
    RValue_SetNumber(&args[0], map);
    // The slot last held a number for the list; it is made undefined before it takes strings, and
    // the key strings then replace one another in it.
    RValue_SetUndefined(&args[1]);
    for (int i = 0; i < 50; ++i) {
        RValue_AssignString(&args[1], ("k" + std::to_string(i)).c_str());
        RValue_SetNumber(&args[2], i);
        F_DsMapAdd(result, nullptr, nullptr, 3, args);
    }
    RValue_AssignString(&args[1], "cells");
    RValue_SetNumber(&args[2], list);
    // The value passed is just the list's id as a number. This call, in place of F_DsMapAdd, is
    // what tells the map that the number stands for a nested list.
    F_DsMapAddList(result, nullptr, nullptr, 3, args);
    RValue_Free(&args[1]);
    for (auto _ : state) {
        RValue text, decoded, id;
        RValue_SetUndefined(&text);
        RValue_SetUndefined(&decoded);
        RValue_SetNumber(&id, map);
        F_JsonEncode(text, nullptr, nullptr, 1, &id);
        F_JsonDecode(decoded, nullptr, nullptr, 1, &text);
        // Decoding creates a new map in each pass, so it is destroyed by the id in decoded;
        // otherwise maps would pile up over the iterations.
        F_DsMapDestroy(result, nullptr, nullptr, 1, &decoded);
        RValue_Free(&text);
    }
    RValue_SetNumber(&args[0], map);
    F_DsMapDestroy(result, nullptr, nullptr, 1, args);
}
BENCHMARK(BM_JsonRoundTrip);

}  // namespace
