// Instance creation and destruction, event dispatch through a parent chain,
// and variable access on a real instance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <malloc.h>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/nearest_index.h"
#include "runtime/instance/object.h"

namespace {

int g_runs = 0;
void CountRun(CInstance*, CInstance*) { ++g_runs; }
const ScriptTableEntry kCountEntry = {"bench_event", {CountRun}};

CEvent* CountingEvent() {
    CCode* code = new CCode(-1);
    code->compiledEntry = &kCountEntry;
    CEvent* event = new CEvent();
    event->SetCode(code);
    return event;
}

// obj_a (0) <- obj_b (1) <- obj_c (2); only obj_a has step and create events.
struct Objects {
    Objects() {
        InstanceVariableCount = 16;
        for (int i = 0; i < 3; ++i) {
            CObjectZD* o = new CObjectZD(i);
            o->parent = i - 1;
            o->parentObject = i > 0 ? ObjectMap_Find(i - 1) : nullptr;
            ObjectMap_Insert(o);
        }
        ObjectCount = 3;
        ObjectMap_Find(0)->SetEvent(EV_STEP, 0, CountingEvent());
        ObjectMap_Find(0)->SetEvent(EV_CREATE, 0, CountingEvent());
    }
};
void EnsureObjects() { static Objects objects; }

// 10,000 instances made with their create events, then destroyed oldest or
// newest first (newest first, each leaves its object lists from the far end).
void CreateDestroy10000(benchmark::State& state, bool newestFirst) {
    EnsureObjects();
    CInstanceList room = {nullptr, nullptr, 0};
    std::vector<CInstance*> made;
    made.reserve(10000);
    for (auto _ : state) {
        for (int n = 0; n < 10000; ++n) {
            CInstance* i = new CInstance(static_cast<float>(n), 0.0f, INSTANCE_ID_BASE + n, 2, true);
            InstanceList_InsertByDepth(&room, i);
            InstanceIdMap_Insert(i);
            Instance_RunCreateEvents(i);
            made.push_back(i);
        }
        if (newestFirst) std::reverse(made.begin(), made.end());
        for (CInstance* i : made) {
            i->RunDestroyEvents();
            InstanceIdMap_Delete(i->id);
            InstanceList_RemoveFree(&room, i, INSTANCE_DISPOSE_DELETE);
        }
        made.clear();
        DestroyedCount = 0;
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
void BM_CreateDestroy10000(benchmark::State& state) { CreateDestroy10000(state, false); }
BENCHMARK(BM_CreateDestroy10000)->Unit(benchmark::kMillisecond);
void BM_CreateDestroy10000Reversed(benchmark::State& state) { CreateDestroy10000(state, true); }
BENCHMARK(BM_CreateDestroy10000Reversed)->Unit(benchmark::kMillisecond);

// 10,000 instances outside the object lists (room-kept copies) made, copied
// and destroyed while 10,000 others of the same object are listed.
void BM_UnlistedCreateCopyDestroy10000(benchmark::State& state) {
    EnsureObjects();
    std::vector<CInstance*> listed;
    listed.reserve(10000);
    for (int n = 0; n < 10000; ++n) listed.push_back(new CInstance(0.0f, 0.0f, INSTANCE_ID_BASE + n, 2, true));
    std::vector<CInstance*> made;
    made.reserve(10000);
    for (auto _ : state) {
        for (int n = 0; n < 10000; ++n) {
            CInstance* i = new CInstance(static_cast<float>(n), 0.0f, INSTANCE_ID_BASE + 20000 + n, 2, false);
            i->CopyFrom(*listed[static_cast<size_t>(n)], false);
            made.push_back(i);
        }
        for (CInstance* i : made) delete i;
        made.clear();
    }
    for (CInstance* i : listed) delete i;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UnlistedCreateCopyDestroy10000)->Unit(benchmark::kMillisecond);

// N instances inserted by depth into a room list (made beforehand; the list
// is emptied from its head, untimed, after each round). Head side: the first
// half at depth 0, then the second half at -9050, each placed before all of
// the first. Mixed: depths drawn from a few object depths and one per row of
// a 512-row map. Re-sort: the mixed list, then every other instance given
// depth 0 and, as a step's end does, all of them taken out and put back in
// queue order.
enum class DepthPattern { HeadSide, Mixed, Resort };
constexpr int kNoObject = -1;

float MixedDepth(uint32_t& seed) {
    static constexpr float kObjectDepths[] = {-9050.0f, -100.0f, -10.0f, 0.0f, 0.0f, 10.0f, 100.0f, 5000.0f};
    seed = seed * 1664525u + 1013904223u;
    const uint32_t pick = seed >> 8;
    if ((pick & 3u) == 0) return -static_cast<float>((pick >> 2) % 512u);
    return kObjectDepths[(pick >> 2) & 7u];
}

void InsertByDepth(benchmark::State& state, DepthPattern pattern) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<CInstance*> made;
    made.reserve(n);
    uint32_t seed = 12345u;
    for (size_t k = 0; k < n; ++k) {
        CInstance* i = new CInstance(0.0f, 0.0f, INSTANCE_ID_BASE + static_cast<int>(k), kNoObject, false);
        if (pattern == DepthPattern::HeadSide) i->depth = k < n / 2 ? 0.0f : -9050.0f;
        else i->depth = MixedDepth(seed);
        made.push_back(i);
    }
    std::vector<float> depths;
    for (CInstance* i : made) depths.push_back(i->depth);
    CInstanceList room = {nullptr, nullptr, 0};
    for (auto _ : state) {
        if (pattern == DepthPattern::Resort) {
            state.PauseTiming();
            for (size_t k = 0; k < n; ++k) made[k]->depth = depths[k];
            for (CInstance* i : made) InstanceList_InsertByDepth(&room, i);
            for (size_t k = 0; k < n; k += 2) made[k]->depth = 0.0f;
            state.ResumeTiming();
            for (size_t k = 0; k < n; k += 2) InstanceList_Remove(&room, made[k]);
            for (size_t k = 0; k < n; k += 2) InstanceList_InsertByDepth(&room, made[k]);
        } else {
            for (CInstance* i : made) InstanceList_InsertByDepth(&room, i);
        }
        state.PauseTiming();
        while (room.first != nullptr) InstanceList_Remove(&room, room.first);
        state.ResumeTiming();
    }
    const size_t inserts = pattern == DepthPattern::Resort ? (n + 1) / 2 : n;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inserts));
    for (CInstance* i : made) delete i;
}
void BM_InsertByDepthHeadSide(benchmark::State& state) { InsertByDepth(state, DepthPattern::HeadSide); }
BENCHMARK(BM_InsertByDepthHeadSide)->RangeMultiplier(4)->Range(1024, 262144)->Unit(benchmark::kMillisecond);
void BM_InsertByDepthMixed(benchmark::State& state) { InsertByDepth(state, DepthPattern::Mixed); }
BENCHMARK(BM_InsertByDepthMixed)->RangeMultiplier(4)->Range(1024, 262144)->Unit(benchmark::kMillisecond);
void BM_InsertByDepthResort(benchmark::State& state) { InsertByDepth(state, DepthPattern::Resort); }
BENCHMARK(BM_InsertByDepthResort)->RangeMultiplier(4)->Range(1024, 262144)->Unit(benchmark::kMillisecond);

// One instance_nearest among two instances at x = -3e38 and 3e38, asked
// from y = 3e38: the cells between them are far more than the instances,
// and both squared distances pass the single-precision maximum (none found).
void BM_NearestAmongTwoFarApart(benchmark::State& state) {
    EnsureObjects();
    CInstanceList room = {nullptr, nullptr, 0};
    CInstance* made[2] = {new CInstance(-3e38f, 0.0f, INSTANCE_ID_BASE, 2, true),
                          new CInstance(3e38f, 0.0f, INSTANCE_ID_BASE + 1, 2, true)};
    for (CInstance* i : made) {
        InstanceList_InsertByDepth(&room, i);
        InstanceIdMap_Insert(i);
    }
    CObjectZD* object = ObjectMap_Find(2);
    for (auto _ : state) benchmark::DoNotOptimize(NearestIndex_Nearest(object, 0.0f, 3e38f));
    if (NearestIndex_Nearest(object, 0.0f, 3e38f) != nullptr) state.SkipWithError("an instance found");
    for (CInstance* i : made) {
        InstanceIdMap_Delete(i->id);
        InstanceList_RemoveFree(&room, i, INSTANCE_DISPOSE_DELETE);
    }
}
BENCHMARK(BM_NearestAmongTwoFarApart)->Unit(benchmark::kMicrosecond);

void BM_DispatchThroughThreeLevels(benchmark::State& state) {
    EnsureObjects();
    CInstance* i = new CInstance(0.0f, 0.0f, INSTANCE_ID_BASE, 2, true);
    for (auto _ : state) PerformEvent_Filtered(i, i, i->object_index, EV_STEP, 0);
    benchmark::DoNotOptimize(g_runs);
    state.SetItemsProcessed(state.iterations());
    delete i;
}
BENCHMARK(BM_DispatchThroughThreeLevels);

void BM_DispatchMiss(benchmark::State& state) {
    EnsureObjects();
    CInstance* i = new CInstance(0.0f, 0.0f, INSTANCE_ID_BASE, 2, true);
    for (auto _ : state) PerformEvent_Filtered(i, i, i->object_index, EV_ALARM, 3);
    state.SetItemsProcessed(state.iterations());
    delete i;
}
BENCHMARK(BM_DispatchMiss);

void BM_InstanceVariableAccess(benchmark::State& state) {
    EnsureObjects();
    CInstance* i = new CInstance(0.0f, 0.0f, INSTANCE_ID_BASE, 2, true);
    for (int s = 0; s < 16; ++s) RValue_SetNumber(i->GetVarSlot(s), s);
    int slot = 0;
    for (auto _ : state) {
        RValue* cell = i->GetVarSlot(slot);
        cell->val += 1.0;
        slot = (slot + 5) & 15;
    }
    state.SetItemsProcessed(state.iterations());
    delete i;
}
BENCHMARK(BM_InstanceVariableAccess);

// Heap bytes per placed instance: 100,000 instances in a room list, the id
// map and their object lists, each with four variables of neighbouring slots
// (as a level's blocks hold them), counted by the allocator's in-use total.
void BM_InstanceMemory(benchmark::State& state) {
    EnsureObjects();
    constexpr int kInstances = 100000;
    CInstanceList room = {nullptr, nullptr, 0};
    std::vector<CInstance*> made;
    made.reserve(kInstances);
    double perInstance = 0.0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        for (int n = 0; n < kInstances; ++n) {
            CInstance* i = new CInstance(static_cast<float>(n % 512) * 16.0f, static_cast<float>(n / 512) * 16.0f,
                                         INSTANCE_ID_BASE + n, 2, true);
            InstanceList_Append(&room, i);
            InstanceIdMap_Insert(i);
            for (int s = 8; s < 12; ++s) RValue_SetNumber(i->GetVarSlot(s), s);
            made.push_back(i);
        }
        perInstance = static_cast<double>(mallinfo2().uordblks - before) / kInstances;
        state.PauseTiming();
        for (CInstance* i : made) {
            InstanceIdMap_Delete(i->id);
            InstanceList_RemoveFree(&room, i, INSTANCE_DISPOSE_DELETE);
        }
        made.clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_instance"] = perInstance;
}
BENCHMARK(BM_InstanceMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
