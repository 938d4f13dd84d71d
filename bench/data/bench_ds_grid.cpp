/*
 * Times grid, queue and priority queue operations on plain numbers. Random contents come from a
 * fixed seed, so runs work on the same data. The containers are built before the timed loop, and
 * the queue benchmarks add and remove one entry in a pass, which keeps the size steady however
 * many iterations run.
 */
#include <benchmark/benchmark.h>

#include "runtime/core/memory_manager.h"
#include "runtime/core/random.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_priority.h"
#include "runtime/data/ds_queue.h"

namespace {

// Seeding on each call gives a grid of a given size the same cells every time. Cells are
// overwritten without a release, so this suits grids that hold numbers.
void FillRandom(CDS_Grid& g) {
    Random_SetSeed(5);
    for (int i = 0; i < g.width * g.height; ++i) RValue_SetNumber(&g.cells[i], Random_Int(1000));
}

// Sorting sorts row numbers, then moves whole rows once.
void BM_Grid_SortRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CDS_Grid g(8, rows);
    for (auto _ : state) {
        state.PauseTiming();
        // Sorting leaves the grid in order, so it is filled again before each pass, with the clock
        // stopped; otherwise later passes would sort sorted rows.
        FillRandom(g);
        state.ResumeTiming();
        g.Sort(0, 1);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_Grid_SortRows)->Arg(1000)->Arg(10000);

void BM_Grid_RegionSum(benchmark::State& state) {
    CDS_Grid g(256, 256);
    FillRandom(g);
    RValue r;
    RValue_SetUndefined(&r);
    for (auto _ : state) {
        // Both corners are included, so 0 to 255 covers 256 columns and rows, the 65,536 cells
        // counted below.
        g.GetSum(&r, 0, 0, 255, 255);
        benchmark::DoNotOptimize(r.val);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_Grid_RegionSum);

void BM_Grid_DiskAdd(benchmark::State& state) {
    CDS_Grid g(256, 256);
    RValue one;
    RValue_SetNumber(&one, 1);
    // Centre 128 and radius 64 reach from 64 to 192, so the disk lies inside the grid and no part
    // is cut off at an edge.
    for (auto _ : state) g.OpDisk(DSGRID_OP_ADD, 128, 128, 64, &one);
}
BENCHMARK(BM_Grid_DiskAdd);

void BM_Grid_TextRoundTrip(benchmark::State& state) {
    CDS_Grid g(64, 64);
    FillRandom(g);
    CDS_Grid back(1, 1);
    for (auto _ : state) {
        char* text = nullptr;
        g.WriteToString(&text);
        back.ReadFromString(text, false);
        MEM_FREE(text);
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_Grid_TextRoundTrip);

// Enqueue and dequeue stay constant on average through the compactions.
void BM_Queue_Steady(benchmark::State& state) {
    CDS_Queue q;
    RValue v;
    RValue_SetNumber(&v, 1);
    for (int i = 0; i < 1000; ++i) q.Enqueue(&v);
    for (auto _ : state) {
        q.Enqueue(&v);
        benchmark::DoNotOptimize(q.Dequeue());
    }
}
BENCHMARK(BM_Queue_Steady);

// Extremes are a scan of every entry.
void BM_Priority_AddDeleteMin(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CDS_Priority p;
    RValue v, pr, out;
    RValue_SetNumber(&v, 0);
    RValue_SetUndefined(&out);
    Random_SetSeed(9);
    for (int i = 0; i < n; ++i) {
        RValue_SetNumber(&pr, Random_Int(100000));
        p.Add(&v, &pr);
    }
    for (auto _ : state) {
        // The pass adds one entry to n and removes one, so the search for the minimum sees n + 1
        // entries, 101 in the smaller run. The random draw is part of the timed work.
        RValue_SetNumber(&pr, Random_Int(100000));
        p.Add(&v, &pr);
        p.DeleteMin(&out);
    }
}
BENCHMARK(BM_Priority_AddDeleteMin)->Arg(100)->Arg(10000);

}  // namespace
