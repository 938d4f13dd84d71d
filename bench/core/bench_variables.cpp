// Variable reads and writes: by slot on an instance's store, by id through the
// instance entry point, on the global object, and in a variable list.
#include <benchmark/benchmark.h>

#include "runtime/core/instance_seam.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"

namespace {

// An upper bound for the slot numbers used below; the highest is 3 * 299 = 897, in the list store
// benchmark with 300 variables.
constexpr int kSlots = 918;

// One instance whose variable store is a slot array, as the game's are.
struct BenchInstance {
    // Its address is cast to CInstance* and handed to the runtime, and the service functions cast
    // it back. That holds only while the runtime reaches the instance through those functions and
    // never reads it as a real CInstance.
    TKObjectBase* store;
    WithCollectNode node;
};
BenchInstance g_instance;

const InstanceServices& BenchServices() {
    // The entries are matched to the members of InstanceServices by position, so they must keep
    // that order. The table is static because its address is handed to InstanceServices_Install
    // and has to stay valid after this function returns. The first entry ignores the id and gives
    // g_instance for any number.
    static const InstanceServices services = {
        [](int) -> CInstance* { return reinterpret_cast<CInstance*>(&g_instance); },
        [](CInstance* i) -> TKObjectBase* { return reinterpret_cast<BenchInstance*>(i)->store; },
        [](CInstance*) -> int { return 0; },
        [](CInstance*) -> bool { return false; },
        [](CInstance*) -> bool { return false; },
        [](CInstance* i) -> WithCollectNode* { return &reinterpret_cast<BenchInstance*>(i)->node; },
        []() -> CInstance* { return reinterpret_cast<CInstance*>(&g_instance); },
        []() -> CInstance* { return reinterpret_cast<CInstance*>(&g_instance); },
        [](CInstance*) -> CInstance* { return nullptr; },
        [](CInstance*) -> CInstance* { return nullptr; },
        [](int) -> CObjectZD* { return nullptr; },
        [](int) -> const char* { return "<undefined>"; },
        [](CObjectZD*) -> CObjectZD* { return nullptr; },
        [](CObjectZD*) -> int { return -1; },
        [](CObjectZD*, void**) -> CInstance* { return nullptr; },
        []() -> InstanceQueueView { return {0, nullptr}; },
        []() -> InstanceQueueView { return {0, nullptr}; },
        [](int, int, bool) -> QueuedEntries { return {nullptr, nullptr, 0}; },
    };
    return services;
}

struct Setup {
    Setup() {
        // The store and the node are ready before the services are installed, so no service call
        // can hand out a null store. The last argument, 1, asks for the slot array; the list store
        // benchmark passes 0 instead.
        g_instance.store = TKObjectBase::Alloc(kSlots, KIND_UNSET, 1);
        WithCollectNode_Init(&g_instance.node);
        InstanceServices_Install(&BenchServices());
        GlobalObject = TKObjectBase::Alloc(kSlots, KIND_UNSET, 1);
    }
};
// The local static runs the constructor on the first call and does nothing on later ones, so
// benchmarks can call this in any order or be run alone. They share one instance and one global
// object, which keep their values from one benchmark to the next.
void EnsureSetup() { static Setup setup; }
CInstance* Self() { return reinterpret_cast<CInstance*>(&g_instance); }

void BM_SlotWriteRead(benchmark::State& state) {
    EnsureSetup();
    RValue v;
    RValue_SetNumber(&v, 0);
    for (auto _ : state) {
        // The cell is looked up once for the write and again for the read, so a pass times two
        // lookups. The value read feeds the next write, going 1, 2, 3 and on, which ties each pass
        // to the one before.
        RValue* cell = TKObjectBase::GetSlot(g_instance.store, 417);
        RValue_SetNumber(cell, v.val + 1);
        v.val = TKObjectBase::GetSlot(g_instance.store, 417)->val;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_SlotWriteRead);

void BM_IdWriteRead(benchmark::State& state) {
    EnsureSetup();
    RValue v, out;
    RValue_SetNumber(&v, 1);
    RValue_SetUndefined(&out);
    for (auto _ : state) {
        Variable_SetValue(Self(), 100417, ARRAY_INDEX_NONE, &v);
        Variable_GetValue(Self(), 100417, ARRAY_INDEX_NONE, &out);
        // The next write depends on the value just read, so neither call can be treated as having
        // no effect.
        v.val = out.val + 1;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_IdWriteRead);

void BM_IdArrayElementWriteRead(benchmark::State& state) {
    EnsureSetup();
    RValue v, out;
    RValue_SetNumber(&v, 1);
    RValue_SetUndefined(&out);
    for (auto _ : state) {
        // This uses a different variable from the plain number benchmarks, since it becomes an
        // array here and the instance is shared.
        Variable_SetValue(Self(), 100300, 5, &v);
        Variable_GetValue(Self(), 100300, 5, &out);
        v.val = out.val + 1;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_IdArrayElementWriteRead);

void BM_GlobalWriteRead(benchmark::State& state) {
    EnsureSetup();
    RValue v, out;
    RValue_SetNumber(&v, 1);
    RValue_SetUndefined(&out);
    for (auto _ : state) {
        Variable_SetGlobal(100200, ARRAY_INDEX_NONE, &v);
        Variable_GetGlobal(100200, ARRAY_INDEX_NONE, &out);
        v.val = out.val + 1;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GlobalWriteRead);

void BM_TargetInstanceRead(benchmark::State& state) {
    EnsureSetup();
    RValue out;
    RValue_SetUndefined(&out);
    for (auto _ : state) {
        // The target 100000 is turned into an instance by the installed services, which answer
        // g_instance. This loop only reads, so the value it finds is whatever earlier benchmarks
        // left there.
        Variable_GetUserValueByTarget(100000, 417, ARRAY_INDEX_NONE, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TargetInstanceRead);

void BM_VariableListWriteRead(benchmark::State& state) {
    CVariableList list;
    RValue v, out;
    RValue_SetNumber(&v, 1);
    RValue_SetUndefined(&out);
    for (int id = 100000; id < 100000 + state.range(0); ++id) list.SetValue(id, ARRAY_INDEX_NONE, &v);
    // An id from the middle of the filled range, 100008 for 16 variables and 100128 for 256. It is
    // already in the list, so the timed writes update an entry and the list keeps its length.
    int id = 100000 + static_cast<int>(state.range(0)) / 2;
    for (auto _ : state) {
        list.SetValue(id, ARRAY_INDEX_NONE, &v);
        list.GetValue(id, ARRAY_INDEX_NONE, &out);
        v.val = out.val + 1;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_VariableListWriteRead)->Arg(16)->Arg(256);

// An instance's store as the game makes it: slots counted but no slot array,
// so its variables are id-keyed nodes of its list. range(0) variables set
// (every third slot); the writes and reads go round all of them.
void BM_ListStoreIdWriteRead(benchmark::State& state) {
    EnsureSetup();
    // The service functions read the store from whichever instance they are given, so this local
    // one works beside g_instance without being registered.
    BenchInstance listed{TKObjectBase::Alloc(kSlots, KIND_UNSET, 0), {}};
    WithCollectNode_Init(&listed.node);
    CInstance* self = reinterpret_cast<CInstance*>(&listed);
    const int count = static_cast<int>(state.range(0));
    RValue v, out;
    RValue_SetNumber(&v, 1);
    RValue_SetUndefined(&out);
    // The variables are created before the timed loop, so the loop measures updates and reads of
    // existing nodes, not their creation.
    for (int k = 0; k < count; ++k) Variable_SetValue(self, VARIABLE_ID_USER_BASE + 3 * k, ARRAY_INDEX_NONE, &v);
    int k = 0;
    for (auto _ : state) {
        const int id = VARIABLE_ID_USER_BASE + 3 * k;
        Variable_SetValue(self, id, ARRAY_INDEX_NONE, &v);
        Variable_GetValue(self, id, ARRAY_INDEX_NONE, &out);
        v.val = out.val + 1;
        // Steps through the variables and wraps: with a count of 16, k runs from 0 to 15 and then
        // starts at 0 again.
        k = k + 1 < count ? k + 1 : 0;
        benchmark::DoNotOptimize(out);
    }
    // The store belongs to this benchmark alone and is freed here, unlike the shared one that
    // Setup makes.
    TKObjectBase::Free(listed.store);
}
BENCHMARK(BM_ListStoreIdWriteRead)->Arg(16)->Arg(300);

}  // namespace
