// Motion planning and motion: a grid route search on a 100 x 100 grid with
// obstacles, and one motion step (friction, gravity, path, speeds) of 10,000
// instances.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "runtime/instance/instance.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/path_follow.h"
#include "runtime/instance/path_table.h"

namespace {

// 100 x 100 cells of 16 pixels: a wall every tenth column with its gap at the
// bottom and the top in turn (a winding route), and a fifth of the other
// cells forbidden at random (fixed seed).
int MakeObstacleGrid() {
    const int id = MotionGrid_Create(0, 0, 100, 100, 16, 16);
    CGrid* g = MotionGrid_Get(id);
    std::mt19937 random(1213u);
    for (int c = 0; c < 100; ++c) {
        for (int r = 0; r < 100; ++r) {
            if (c % 10 == 5) {
                const bool gap = (c / 10) % 2 == 0 ? r >= 97 : r <= 2;
                if (!gap) g->AddCell(c, r);
            } else if (c % 10 != 4 && c % 10 != 6 && random() % 100 < 20) {
                g->AddCell(c, r);
            }
        }
    }
    g->ClearCell(0, 0);
    g->ClearCell(99, 99);
    return id;
}

void BM_GridPath100x100(benchmark::State& state) {
    const bool diagonal = state.range(0) != 0;
    const int id = MakeObstacleGrid();
    CGrid* g = MotionGrid_Get(id);
    const int path = Path_Add();
    bool found = false;
    for (auto _ : state) {
        found = g->FindPath(Path_Get(path), 8.0f, 8.0f, 1592.0f, 1592.0f, diagonal);
        benchmark::DoNotOptimize(found);
    }
    if (!found) state.SkipWithError("no route");
    state.counters["points"] = Path_Get(path)->GetNumber();
    MotionGrid_FreeAll();
    Path_Reset();
}
BENCHMARK(BM_GridPath100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 10,000 instances with friction or gravity; with the argument set, each also
// follows a closed smooth path that restarts.
void BM_MotionStep10000(benchmark::State& state) {
    const bool onPaths = state.range(0) != 0;
    const int path = Path_Add();
    CPath* p = Path_Get(path);
    p->SetKind(PATH_KIND_SMOOTH);
    for (int k = 0; k < 8; ++k) p->AddPoint(float(k * 40), float((k % 3) * 50), float(50 + k * 10));
    std::vector<CInstance*> instances;
    instances.reserve(10000);
    for (int n = 0; n < 10000; ++n) {
        CInstance* i = new CInstance(float(n % 100) * 8.0f, float(n / 100) * 8.0f, INSTANCE_ID_BASE + n, 0, false);
        i->SetDirection(float(n % 360));
        i->SetSpeed(2.0f);
        if (n % 2 == 0) i->friction = 0.01f;
        else i->gravity = 0.02f;
        if (onPaths) i->StartPath(path, 1.0f + float(n % 7), 1.0f, float(n % 90), true, PATH_END_RESTART);
        instances.push_back(i);
    }
    for (auto _ : state) {
        for (CInstance* i : instances) {
            i->ApplyFrictionGravity();
            benchmark::DoNotOptimize(i->FollowPath());
            i->SetPosition(float(double(i->x) + i->hspeed), float(double(i->y) + i->vspeed));
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    for (CInstance* i : instances) delete i;
    Path_Reset();
}
BENCHMARK(BM_MotionStep10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
