// Collision at scale: place_meeting and collision_rectangle queries and one
// collision pass in rooms of 1,000, 10,000 and 100,000 instances, each in the
// tree mode and as the brute-force walk of the classic mode beside it.
// Instances are 16 x 16 boxes scattered at a fixed density (one per 40 x 40
// pixels on average), so a query's neighbourhood stays the same size as the
// room grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"
#include "runtime/run/builtin_vars_instance.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace {

constexpr int kWall = 10;   // solid
constexpr int kMover = 11;  // has a collision event with the wall
constexpr int kSprite = 0;
constexpr int kQueries = 1024;

int g_events = 0;
void CountEvent(CInstance*, CInstance*) { ++g_events; }
const ScriptTableEntry kEventEntry = {"bench_collision", {CountEvent}};

void EnsureObjects() {
    static bool made = false;
    if (made) return;
    made = true;
    // The one sprite of the sprite table: a 16 x 16 rectangle mask, origin (0, 0).
    CSprite* sprite = new CSprite();
    sprite->width = sprite->height = 16;
    sprite->frameCount = 1;
    sprite->bboxMode = 2;
    sprite->bboxLeft = sprite->bboxTop = 0;
    sprite->bboxRight = sprite->bboxBottom = 15;
    if (SpriteTable().Count() <= kSprite) SpriteTable().SetLength(kSprite + 1);
    SpriteTable().Set(kSprite, sprite, nullptr);
    for (int index : {kWall, kMover}) {
        CObjectZD* o = new CObjectZD(index);
        o->sprite = kSprite;
        if (index == kWall) o->flags |= OBJECT_FLAG_SOLID;
        ObjectMap_Insert(o);
    }
    if (ObjectCount < kMover + 1) ObjectCount = kMover + 1;
    CCode* code = new CCode(-1);
    code->compiledEntry = &kEventEntry;
    CEvent* event = new CEvent();
    event->SetCode(code);
    ObjectMap_Find(kMover)->SetEvent(EV_COLLISION, kWall, event);
    ObjectLists_Build();
}

// One room of instances in one collision mode, kept until another is asked for.
struct Scene {
    int count = -1;
    bool tree = false;
    CRoom* room = nullptr;
    std::vector<CInstance*> instances;
    CInstance* caller = nullptr;
    float side = 0.0f;

    void Build(int n, bool treeMode) {
        if (n == count && treeMode == tree) return;
        Clear();
        EnsureObjects();
        count = n;
        tree = treeMode;
        CollisionTreeMode = treeMode;
        room = new CRoom();
        Run_SetCurrentRoom(room);
        side = static_cast<float>(std::sqrt(static_cast<double>(n)) * 40.0);
        std::mt19937 rng(static_cast<uint32_t>(n));
        std::uniform_int_distribution<int> coordinate(0, static_cast<int>(side));
        instances.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(coordinate(rng));
            const float y = static_cast<float>(coordinate(rng));
            instances.push_back(room->CreateInstance(x, y, i % 2 == 0 ? kWall : kMover));
        }
        caller = room->CreateInstance(-100.0f, -100.0f, kMover);
        if (treeMode) Collision_Pass();  // the first pass empties the candidate list
    }
    void Clear() {
        if (room == nullptr) return;
        CollisionTreeMode = tree;
        Run_SetCurrentRoom(nullptr);
        delete room;  // its instances leave the tree as they go
        room = nullptr;
        instances.clear();
        Collision_FreeAll();
        CollisionTreeMode = false;
        count = -1;
    }
    // Query positions spread over the room.
    std::vector<std::pair<float, float>> Points() const {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> c(0.0f, side);
        std::vector<std::pair<float, float>> points(kQueries);
        for (auto& p : points) p = {std::round(c(rng)), std::round(c(rng))};
        return points;
    }
};
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void PlaceMeeting(benchmark::State& state, bool tree) {
    Scene& s = TheScene();
    s.Build(static_cast<int>(state.range(0)), tree);
    const auto points = s.Points();
    size_t k = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& p = points[k++ % points.size()];
        hits += Command_PlaceMeeting(s.caller, -3, p.first, p.second) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void CollisionRectangle(benchmark::State& state, bool tree) {
    Scene& s = TheScene();
    s.Build(static_cast<int>(state.range(0)), tree);
    const auto points = s.Points();
    size_t k = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& p = points[k++ % points.size()];
        hits += Command_CollisionRectangle(nullptr, p.first, p.second, p.first + 31.0f, p.second + 31.0f, -3, false,
                                           false) != nullptr
                    ? 1
                    : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// One pass after every instance moved (tree mode: all are candidates and
// their boxes are re-entered; the classic pass tests every wall and mover).
void Pass(benchmark::State& state, bool tree) {
    Scene& s = TheScene();
    s.Build(static_cast<int>(state.range(0)), tree);
    for (auto _ : state) {
        state.PauseTiming();
        if (tree)
            for (CInstance* i : s.instances) i->MarkMoved();
        g_events = 0;
        state.ResumeTiming();
        Collision_Pass();
    }
    state.counters["events"] = g_events;
}

// N walls in tree mode, their boxes coinciding or 40 px apart on a square
// grid: CPU time of re-entering every box after each one moved by one pixel
// (alternately right and back), per box as a counter. Coinciding boxes
// overlap every branch of the tree, so a removal that searched by box would
// visit half the tree on average.
void BoxesUpdate(benchmark::State& state, bool coinciding) {
    Scene& s = TheScene();
    s.Clear();
    EnsureObjects();
    const int n = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(std::sqrt(static_cast<double>(n)));
    CollisionTreeMode = true;
    CRoom* room = new CRoom();
    Run_SetCurrentRoom(room);
    std::vector<std::pair<CInstance*, float>> moved;
    moved.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = coinciding ? 100.0f : static_cast<float>(40 * (i % columns));
        const float y = coinciding ? 100.0f : static_cast<float>(40 * (i / columns));
        moved.push_back({room->CreateInstance(x, y, kWall), x});
    }
    Collision_Pass();
    bool right = false;
    for (auto _ : state) {
        state.PauseTiming();
        right = !right;
        for (const auto& [i, x] : moved) i->SetPosition(right ? x + 1.0f : x, i->y);
        state.ResumeTiming();
        Collision_UpdateBoxes();
    }
    state.counters["per_box"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Run_SetCurrentRoom(nullptr);
    delete room;
    Collision_FreeAll();
    CollisionTreeMode = false;
}
void BM_CoincidingBoxesUpdate(benchmark::State& state) { BoxesUpdate(state, true); }
void BM_SpreadBoxesUpdate(benchmark::State& state) { BoxesUpdate(state, false); }
BENCHMARK(BM_CoincidingBoxesUpdate)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadBoxesUpdate)->Arg(1024)->Arg(16384)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlaceMeeting_Tree(benchmark::State& state) { PlaceMeeting(state, true); }
void BM_PlaceMeeting_BruteForce(benchmark::State& state) { PlaceMeeting(state, false); }
void BM_CollisionRectangle_Tree(benchmark::State& state) { CollisionRectangle(state, true); }
void BM_CollisionRectangle_BruteForce(benchmark::State& state) { CollisionRectangle(state, false); }
void BM_CollisionPass_Tree(benchmark::State& state) { Pass(state, true); }
void BM_CollisionPass_Classic(benchmark::State& state) { Pass(state, false); }

BENCHMARK(BM_PlaceMeeting_Tree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PlaceMeeting_BruteForce)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionRectangle_Tree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CollisionRectangle_BruteForce)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionPass_Tree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The classic pass tests every wall against every mover: 100,000 would take
// seconds per pass, so it stops at 10,000.
BENCHMARK(BM_CollisionPass_Classic)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
