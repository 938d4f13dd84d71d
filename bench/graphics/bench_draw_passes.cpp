// The room's seven draw event passes of a frame (pre, begin, end, post and
// the three GUI passes) over 2,300 instances of which 40 have a draw-end and
// a GUI event, as in a battle on a large level: with the instance list as it
// was in the last frame, and with the list changed once each frame (the
// instance drawn first taken out and put back by depth).
#include <benchmark/benchmark.h>

#include "bench/graphics/bench_scene.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/run_globals.h"
#include "runtime/core/script_table.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/object.h"
#include "runtime/run/run_state.h"

namespace {

constexpr int kInstances = 2300;
constexpr int kWithEvents = 40;
constexpr int kPasses[] = {76, 72, 73, 77, 74, 64, 75};

int g_ran = 0;
void Counted(CInstance*, CInstance*) { ++g_ran; }

const ScriptTableEntry kCode[] = {{"counted", {.event = &Counted}}};

struct PassScene {
    PassScene() {
        bench::UseCompiledEvents(kCode, 1);
        // Object 0: blocks without events; object 1: a draw-end and a GUI event.
        ObjectMap_Insert(new CObjectZD(0));
        CObjectZD* drawn = new CObjectZD(1);
        for (int subtype : {73, 64}) {
            CEvent* event = new CEvent();
            event->SetCode(new CCode(0));
            drawn->SetEvent(EV_DRAW, subtype, event);
        }
        ObjectMap_Insert(drawn);
        ObjectCount = 2;
        room = new CRoom();
        Run_SetCurrentRoom(room);
        const int every = kInstances / kWithEvents;
        for (int i = 0; i < kInstances; ++i) {
            const bool withEvents = i % every == 0;
            withEventCount += withEvents ? 1 : 0;
            CInstance* instance = new CInstance(float(i), 0, 100000 + i, withEvents ? 1 : 0, true);
            instance->depth = float(i % 50);
            instance->visible = 1;
            InstanceList_InsertByDepth(&room->active, instance);
        }
    }
    ~PassScene() { bench::ReleaseRoomAndEvents(room); }
    CRoom* room = nullptr;
    int withEventCount = 0;
};

void RunPasses(benchmark::State& state, bool resort) {
    PassScene scene;
    const CullRectRec rect{0, 0, 640, 360};
    g_ran = 0;
    for (auto _ : state) {
        if (resort) {
            CInstance* moved = scene.room->active.last;
            InstanceList_Remove(&scene.room->active, moved);
            InstanceList_InsertByDepth(&scene.room->active, moved);
        }
        for (int subtype : kPasses) Room_PerformDrawEvent(rect, EV_DRAW, subtype);
    }
    if (g_ran != static_cast<int>(state.iterations()) * scene.withEventCount * 2) state.SkipWithError("wrong event count");
}

void BM_DrawPasses2300Instances(benchmark::State& state) { RunPasses(state, false); }
void BM_DrawPasses2300InstancesOneResorted(benchmark::State& state) { RunPasses(state, true); }

}  // namespace

BENCHMARK(BM_DrawPasses2300Instances)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPasses2300InstancesOneResorted)->Unit(benchmark::kMicrosecond);
