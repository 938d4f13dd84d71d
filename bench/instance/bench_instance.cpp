// Instance creation and destruction, event dispatch through a parent chain,
// and variable access on a real instance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/lifecycle.h"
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

}  // namespace
