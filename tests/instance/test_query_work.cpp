// The frame guard's work count in the layers queries and walks pass through:
// the tree search, the instance tests, the precise tests, box recomputes,
// nearest questions, motion planning, ds walks and the built-in call. A table
// of kinds, each asked over 2,000 precise solids that cover the place asked
// and that none of them meets (or in a place no box covers): every kind
// counts a unit for at most so much of the thread's real CPU, and a loop of
// any kind inside an event is cut within the rule on a clock read off the
// work count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "builtin_call.h"
#include "collision_world.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/functions.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/path.h"
#include "runtime/instance/path_table.h"

namespace instworld {
namespace test_query_work {
namespace {

using builtincall::Arg;

constexpr int kSolid = 0, kCaller = 1;
constexpr int kSolidSprite = 0, kCallerSprite = 1;
constexpr int kSolids = 2000;
// The solids' place: their boxes 100 to 163 on both axes.
constexpr float kAt = 100.0f;
// Far from every box.
constexpr float kAway = 3000.0f;
// The most CPU a unit may stand for in the timed test: some thirty times a
// unit's weight (about a candidate's test), so it holds on busy cores, and
// as many times more as a sanitizer build's frames are given.
constexpr int64_t kMostNsPerUnit = static_cast<int64_t>(1000 * FRAME_GUARD_BUILD_SCALE);

int64_t g_nsPerUnit = 1;
int64_t WorkClock() { return FrameGuard_WorkDone() * g_nsPerUnit; }

struct Kind {
    const char* name;
    int calls;  // a loop's calls in the cut's test: the cut comes at about a quarter of them
    std::function<void(CInstance* caller)> ask;
};

class QueryWork : public CollisionTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        CollisionTreeMode = GetParam();
        // Solid at their own top left pixel only; the caller at its bottom right.
        Mask(kSolidSprite, {0, 0, 63, 63}, true, 1, 0, 0, [](int, int x, int y) { return x == 0 && y == 0; });
        Mask(kCallerSprite, {0, 0, 63, 63}, true, 1, 0, 0, [](int, int x, int y) { return x == 63 && y == 63; });
        Object(kSolid, kSolidSprite, true);
        Object(kCaller, kCallerSprite);
        for (int k = 0; k < kSolids; ++k) Spawn(kSolid, kAt, kAt);
        caller = Spawn(kCaller, kAway, kAway);
        world.AddEvent(kCaller, EV_STEP, 0, "the loop", [this](CInstance* self, CInstance*) {
            for (; made < loopCalls; ++made) loop(self);
        });

        // The ds and motion-planning built-ins in a table of their own.
        savedTable = FunctionTable;
        savedCount = FunctionTableCount;
        savedCapacity = FunctionTableCapacity;
        FunctionTable = nullptr;
        FunctionTableCount = 0;
        FunctionTableCapacity = 0;
        DsFunctions_AddList();
        DsFunctions_AddMap();
        DsFunctions_AddPriority();
        DsFunctions_AddGrid();
        Function_Add("mp_grid_create", F_MpGridCreate, 6);
        Function_Add("mp_grid_clear_all", F_MpGridClearAll, 1);
        Function_Add("mp_grid_add_instances", F_MpGridAddInstances, 3);
        Function_Add("mp_grid_path", F_MpGridPath, 7);
        Path_Reset();
        MakeContainers();
    }
    void TearDown() override {
        FrameGuard_Set({});
        FrameGuard_SetPlaying(false);
        FrameGuard_Take();
        for (const auto& [destroy, id] : made_)
            Number(destroy, {static_cast<double>(id)});
        MotionGrid_FreeAll();
        Path_Reset();
        Function_Free();
        FunctionTable = savedTable;
        FunctionTableCount = savedCount;
        FunctionTableCapacity = savedCapacity;
        CollisionTest::TearDown();
    }

    double Number(const char* name, const std::vector<Arg>& args) {
        return builtincall::Number(name, caller, caller, args);
    }
    int Make(const char* create, const char* destroy, const std::vector<Arg>& args = {}) {
        const int id = static_cast<int>(Number(create, args));
        made_.push_back({destroy, id});
        return id;
    }

    // 2,000 numbers in a list, a map and a priority queue, and their copies'
    // targets; a 200 x 200 grid of zeros; 500 numbers to sort; a motion grid
    // of 8 x 8 cells of 32 pixels over the solids and a free one of 200 x 200.
    void MakeContainers() {
        list = Make("ds_list_create", "ds_list_destroy");
        listCopy = Make("ds_list_create", "ds_list_destroy");
        sorted = Make("ds_list_create", "ds_list_destroy");
        map = Make("ds_map_create", "ds_map_destroy");
        mapCopy = Make("ds_map_create", "ds_map_destroy");
        queue = Make("ds_priority_create", "ds_priority_destroy");
        grid = Make("ds_grid_create", "ds_grid_destroy", {200.0, 200.0});
        for (int k = 0; k < kSolids; ++k) {
            Number("ds_list_add", {static_cast<double>(list), static_cast<double>(k)});
            Number("ds_map_add", {static_cast<double>(map), static_cast<double>(k), static_cast<double>(k)});
            Number("ds_priority_add", {static_cast<double>(queue), static_cast<double>(k), static_cast<double>(k)});
        }
        for (int k = 0; k < 500; ++k) Number("ds_list_add", {static_cast<double>(sorted), static_cast<double>(k)});
        overSolids = static_cast<int>(Number("mp_grid_create", {0.0, 0.0, 8.0, 8.0, 32.0, 32.0}));
        open = static_cast<int>(Number("mp_grid_create", {0.0, 0.0, 200.0, 200.0, 8.0, 8.0}));
        path = Path_Add();
        ASSERT_TRUE(Function_Find("ds_list_size", &listSize));
    }

    std::vector<Kind> Kinds() {
        const bool tree = CollisionTreeMode;
        std::vector<Kind> kinds = {
            {"collision_point", 400, [](CInstance* c) { Command_CollisionPoint(c, 130, 130, kSolid, true, false); }},
            {"collision_point away", 400,
             [](CInstance* c) { Command_CollisionPoint(c, kAway - 500, kAway, kSolid, true, false); }},
            {"collision_rectangle", 40,
             [](CInstance* c) { Command_CollisionRectangle(c, 120, 120, 160, 160, kSolid, true, false); }},
            {"collision_rectangle away", tree ? 40000 : 400,
             [](CInstance* c) { Command_CollisionRectangle(c, 0, kAway, 50, kAway + 50, kSolid, true, false); }},
            {"collision_ellipse", 40,
             [](CInstance* c) { Command_CollisionEllipse(c, 110, 110, 160, 160, kSolid, true, false); }},
            {"collision_line", 100,
             [](CInstance* c) { Command_CollisionLine(c, 110, 160, 160, 110, kSolid, true, false); }},
            {"collision_line away", tree ? 40000 : 400,
             [](CInstance* c) { Command_CollisionLine(c, 0, kAway, 50, kAway + 20, kSolid, true, false); }},
            {"position_meeting", 400, [](CInstance*) { Collision_PositionMeeting(130, 130, kSolid); }},
            {"position_meeting away", tree ? 40000 : 400,
             [](CInstance*) { Collision_PositionMeeting(0, kAway, kSolid); }},
            {"instance_position", 400, [](CInstance*) { Command_InstancePosition(130, 130, kSolid); }},
            {"instance_place", 40, [](CInstance* c) { Command_InstancePlace(c, kAt, kAt, kSolid); }},
            {"instance_place away", tree ? 40000 : 400,
             [](CInstance* c) { Command_InstancePlace(c, 0, kAway, kSolid); }},
            {"place_free", 40, [](CInstance* c) { Command_PlaceFree(c, kAt, kAt); }},
            {"place_empty", 40, [](CInstance* c) { Command_PlaceEmpty(c, kAt, kAt); }},
            {"instance_nearest", 400, [](CInstance*) { Command_InstanceNearest(130, 130, kSolid); }},
            {"instance_furthest", 400, [](CInstance*) { Command_InstanceFurthest(130, 130, kSolid); }},
            {"distance_to_object", 400, [](CInstance* c) { Command_DistanceToObject(c, c, kSolid); }},
            {"box recompute", 40,
             [this](CInstance* c) {
                 // Every solid moved and back, then a query, which enters their boxes anew.
                 for (const float x : {kAt + 1, kAt}) {
                     for (CInstance* i : world.instances)
                         if (i->object_index == kSolid) i->SetPosition(x, kAt);
                     Command_CollisionRectangle(c, 0, kAway, 50, kAway + 50, kSolid, true, false);
                 }
             }},
            {"mp_linear_path", 8,
             [this](CInstance* c) {
                 MotionPlan_LinearPath(c, Path_Get(path), kAway - 200, kAway, 1, kSolid, false);
             }},
            {"mp_potential_path", 8,
             [this](CInstance* c) {
                 MotionPlan_PotentialPath(c, Path_Get(path), kAway - 200, kAway, 1, 4, kSolid, false);
             }},
            {"mp_grid_add_instances", 8,
             [this](CInstance*) {
                 Number("mp_grid_clear_all", {static_cast<double>(overSolids)});
                 Number("mp_grid_add_instances", {static_cast<double>(overSolids), static_cast<double>(kSolid), 1.0});
             }},
            {"mp_grid_path", 40,
             [this](CInstance*) {
                 Number("mp_grid_path", {static_cast<double>(open), static_cast<double>(path), 4.0, 4.0, 1595.0,
                                         1595.0, 1.0});
             }},
            {"ds_list_find_index", 400,
             [this](CInstance*) { Number("ds_list_find_index", {static_cast<double>(list), -1.0}); }},
            {"ds_list_sort", 20,
             [this](CInstance*) {
                 // Each sort turns the order round: an insertion sort's most compares.
                 Number("ds_list_sort", {static_cast<double>(sorted), (ascending = !ascending) ? 1.0 : 0.0});
             }},
            {"ds_list_copy", 400,
             [this](CInstance*) {
                 Number("ds_list_copy", {static_cast<double>(listCopy), static_cast<double>(list)});
             }},
            {"ds_map_copy", 100,
             [this](CInstance*) { Number("ds_map_copy", {static_cast<double>(mapCopy), static_cast<double>(map)}); }},
            {"ds_priority_find_min", 400,
             [this](CInstance*) { Number("ds_priority_find_min", {static_cast<double>(queue)}); }},
            {"ds_grid_get_sum", 40,
             [this](CInstance*) { Number("ds_grid_get_sum", {static_cast<double>(grid), 0.0, 0.0, 199.0, 199.0}); }},
            {"ds_grid_value_exists", 40,
             [this](CInstance*) {
                 Number("ds_grid_value_exists", {static_cast<double>(grid), 0.0, 0.0, 199.0, 199.0, -1.0});
             }},
            {"ds_grid_add_region", 40,
             [this](CInstance*) {
                 Number("ds_grid_add_region", {static_cast<double>(grid), 0.0, 0.0, 199.0, 199.0, 0.0});
             }},
            {"a built-in call", 40000,
             [this](CInstance* c) {
                 RValue result, id;
                 RValue_SetUndefined(&result);
                 RValue_SetNumber(&id, list);
                 RValue* args[] = {&id};
                 CallBuiltinByIndex(c, c, &result, 1, listSize, args);
             }},
        };
        return kinds;
    }

    // The fewest and the most units of eight calls, after those that make
    // what later calls reuse (the nearest index settles its cells' size over
    // its first questions).
    std::pair<int64_t, int64_t> UnitsOf(const Kind& kind) {
        for (int k = kind.calls >= 400 ? 16 : 1; k > 0; --k) kind.ask(caller);
        int64_t fewest = INT64_MAX, most = 0;
        for (int k = 0; k < 8; ++k) {
            const int64_t before = FrameGuard_WorkDone();
            kind.ask(caller);
            const int64_t units = FrameGuard_WorkDone() - before;
            fewest = std::min(fewest, units);
            most = std::max(most, units);
        }
        return {std::max<int64_t>(1, fewest), most};
    }

    CInstance* caller = nullptr;
    std::function<void(CInstance*)> loop;
    int loopCalls = 0;
    int made = 0;
    int list = -1, listCopy = -1, sorted = -1, map = -1, mapCopy = -1, queue = -1, grid = -1;
    int overSolids = -1, open = -1, path = -1, listSize = -1;
    bool ascending = true;

private:
    std::vector<std::pair<const char*, int>> made_;
    FunctionEntry* savedTable = nullptr;
    int savedCount = 0;
    int savedCapacity = 0;
};

INSTANTIATE_TEST_SUITE_P(Modes, QueryWork, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tree" : "Walk"; });

// The one test here that reads a real clock: each kind's calls over the
// thread's CPU, against the units they counted.
TEST_P(QueryWork, EveryKindCountsAUnitForAtMostSoMuchCpu) {
    for (const Kind& kind : Kinds()) {
        kind.ask(caller);
        const int64_t units0 = FrameGuard_WorkDone();
        const int64_t start = FrameGuard_ThreadClock();
        // Batches of calls, each twice the last, the clock read between them.
        int calls = 0;
        int64_t cpu = 0;
        for (int batch = 1; calls < 3 || (cpu < 5'000'000 && calls < 100'000); batch *= 2) {
            for (int k = 0; k < batch; ++k) kind.ask(caller);
            calls += batch;
            cpu = FrameGuard_ThreadClock() - start;
        }
        const int64_t units = FrameGuard_WorkDone() - units0;
        const double perUnit = units > 0 ? static_cast<double>(cpu) / static_cast<double>(units) : 0.0;
        std::printf("%-28s %7d calls %10.3f ms %10lld units %8.1f ns a unit\n", kind.name, calls, cpu / 1e6,
                    static_cast<long long>(units), perUnit);
        EXPECT_GE(units * kMostNsPerUnit, cpu) << kind.name << ": " << units << " units in " << cpu << " ns";
        EXPECT_EQ(caller->x, kAway) << kind.name;
    }
}

// A loop of any kind inside an event is cut in it, within a check's units
// and one call's past the cut, and what the calls moved is put back.
TEST_P(QueryWork, ALoopOfAnyKindIsCutWithinTheRule) {
    for (const Kind& kind : Kinds()) {
        const auto [units, most] = UnitsOf(kind);
        g_nsPerUnit = std::max<int64_t>(1, 4 * FRAME_GUARD_CUT_NS / (units * kind.calls));
        loop = kind.ask;
        loopCalls = kind.calls;
        made = 0;
        FrameGuard_Set({1.0, &WorkClock});
        FrameGuard_SetPlaying(true);
        FrameGuard_BeginFrame();
        PerformEvent_Instance(caller, caller, EV_STEP, 0);
        FrameGuard_EndFrame();
        const FrameGuardReport report = FrameGuard_Take();
        FrameGuard_SetPlaying(false);
        FrameGuard_Set({});
        EXPECT_TRUE(report.stopped && report.cut) << kind.name << ": " << units << " units a call";
        EXPECT_LT(made, kind.calls) << kind.name;
        EXPECT_GE(report.frameNs, FRAME_GUARD_CUT_NS) << kind.name;
        EXPECT_LE(report.frameNs, FRAME_GUARD_CUT_NS + (FRAME_GUARD_CHECK_UNITS + most) * g_nsPerUnit) << kind.name;
        EXPECT_EQ(EventNestingDepth, 0) << kind.name;
        EXPECT_EQ(FrameGuardCatching, 0) << kind.name;
        EXPECT_EQ(caller->x, kAway) << kind.name;
        EXPECT_EQ(caller->y, kAway) << kind.name;
    }
}

}  // namespace
}  // namespace test_query_work
}  // namespace instworld
