// Rooms at scale: one game step of a room of 10,000 instances with step
// events, entering a room that places 10,000 instances, and a save and load
// of such a room.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"
#include "runtime/run/game_save.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_setup.h"
#include "runtime/run/room_start.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"

namespace {

// Times steps, room entry, saving and loading on one room template that places 10,000 instances of
// a single object. The object and the template live in a World that all the benchmarks share and
// that is built once. Each benchmark goes through EnterFresh, so it starts from a newly entered
// room and not from what an earlier one left. The step benchmark also swaps the table of runtime
// services for its own while it runs.
constexpr int kInstances = 10000;
int g_steps = 0;
void CountStep(CInstance*, CInstance*) { ++g_steps; }
// Binds the native CountStep as a compiled script. It has static lifetime because the event's code
// keeps a pointer to it.
const ScriptTableEntry kStepEntry = {"bench_step", {CountStep}};

// Aborts, so that a runtime error ends the program instead of passing as a fast result.
void Fail(int code) {
    std::fprintf(stderr, "runtime error during the benchmark (exit code %d)\n", code);
    std::abort();
}

// The step with the subsystems that are not built yet as empty calls.
RunServicesTable StepServices() {
    // Starts from a copy of the defaults, so services not replaced below keep their default entry.
    RunServicesTable t = RunServicesDefault;
    t.CollectGarbage = [] {};
    t.GPUState_ForceAll = [] {};
    t.IO_Update = [] {};
    t.VumoFunctions_Update = [] {};
    t.Window_IsActive = [] { return true; };
    t.Network_Process = [] {};
    t.Steam_Process = [] {};
    t.IO_KeyboardEvents = [] {};
    t.Joystick_Events = [] {};
    t.IO_MouseEvents = [] {};
    t.CInstance_FollowPath = [](CInstance*) { return false; };
    t.Vumo_ProcessCallbacks = [] {};
    t.HTTP_Process = [] {};
    t.DsMutex_Lock = [] {};
    t.DsMutex_Unlock = [] {};
    t.Collision_Pass = [] {};
    t.ParticleSystem_UpdateAll = [] {};
    t.Room_Draw = [] {};
    return t;
}

// obj_bench (0) with a step event; a room template placing kInstances of it.
struct World {
    // The order matters: the object gets its step event and goes into the map before the object
    // lists are built, and the room is added after Room_Init.
    World() {
        Runtime_SetExitHook(Fail);
        InstanceVariableCount = 4;
        CObjectZD* o = new CObjectZD(0);
        o->SetName("obj_bench");
        CCode* code = new CCode(-1);
        code->compiledEntry = &kStepEntry;
        CEvent* event = new CEvent();
        event->SetCode(code);
        o->SetEvent(EV_STEP, 0, event);
        ObjectMap_Insert(o);
        ObjectCount = 1;
        ObjectLists_Build();
        Room_Init();
        room = Room_Add();
        CRoom* t = Room_Get(room);
        // One pixel apart in rows of 640: the last, n = 9999, lands at x 399, y 15.
        for (int n = 0; n < kInstances; ++n) t->AddInstanceRecord(static_cast<float>(n % 640), static_cast<float>(n / 640), 0);
    }
    int room = 0;
};
// Built on the first call, outside the timed loops, and kept until the program ends.
World& TheWorld() {
    static World world;
    return world;
}

// Stubs of the input and window calls of room entry.
void EnterFresh(int room) {
    // Going to zero and back empties the room array, so StartRoom finds nothing kept from an
    // earlier entry.
    RoomArray_SetLength(0);
    RoomArray_SetLength(Room_Count());
    StartRoom(room, false);
}

void BM_StepOfARoomOf10000Instances(benchmark::State& state) {
    World& w = TheWorld();
    EnterFresh(w.room);
    // Static, as the installed table is used through a pointer; the previous one is put back after
    // the loop.
    static const RunServicesTable services = StepServices();
    const RunServicesTable* previous = RunServices_Install(&services);
    g_steps = 0;
    for (auto _ : state) Run_Step();
    RunServices_Install(previous);
    // Shows whether the events really ran: 10,000 means one per instance and step.
    state.counters["step events per step"] = static_cast<double>(g_steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepOfARoomOf10000Instances)->Unit(benchmark::kMillisecond);

void BM_EnterARoomPlacing10000Instances(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) EnterFresh(w.room);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_EnterARoomPlacing10000Instances)->Unit(benchmark::kMillisecond);

void BM_SaveARoomOf10000Instances(benchmark::State& state) {
    World& w = TheWorld();
    EnterFresh(w.room);
    for (auto _ : state) {
        // A new buffer per pass, so the time includes growing it from empty.
        Buffer_Standard buffer;
        Game_SaveToBuffer(&buffer);
        benchmark::DoNotOptimize(buffer.data);
    }
}
BENCHMARK(BM_SaveARoomOf10000Instances)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadARoomOf10000Instances(benchmark::State& state) {
    World& w = TheWorld();
    EnterFresh(w.room);
    size_t bytes = 0;
    for (auto _ : state) {
        Buffer_Standard buffer;
        Game_SaveToBuffer(&buffer);
        // Saving leaves the position behind the written data, so it goes back to the start for the
        // load. The next pass then saves the state this load produced.
        buffer.position = 0;
        bytes = static_cast<size_t>(buffer.usedSize);
        if (!Game_LoadFromBuffer(&buffer)) state.SkipWithError("load refused");
    }
    state.counters["save bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndLoadARoomOf10000Instances)->Unit(benchmark::kMillisecond);

}  // namespace

// The calls of room entry and of the save into subsystems not built yet.
